//! Token streams to and from the wire buffers of abi.h. The input's spans go into the call's
//! `SpanTable` as handles; the output's handles come back as the compiler's spans.

use std::io::Write;
use std::str::FromStr;

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

use crate::abi::{OrvekSpan, ORVEK_WIRE_MAX_DEPTH, ORVEK_WIRE_VERSION};
use crate::literal::{classify, LiteralKind};
use crate::spans::SpanTable;

const MAGIC: &[u8; 4] = b"OVKT";
const TAG_GROUP: u8 = 0;
const TAG_IDENT: u8 = 1;
const TAG_PUNCT: u8 = 2;
const TAG_LITERAL: u8 = 3;
const TAG_TEXT: u8 = 4;
/// The delimiters by their codes.
const DELIMITERS: [Delimiter; 4] = [
    Delimiter::Parenthesis,
    Delimiter::Brace,
    Delimiter::Bracket,
    Delimiter::None,
];
const PUNCT_CHARS: &[u8] = b"=<>!~+-*/%^&|@.,;:#$?'";

/// The wire buffer of `stream`, each span recorded in `spans`.
pub fn encode(stream: TokenStream, spans: &mut SpanTable) -> Vec<u8> {
    let mut writer = Writer {
        bytes: Vec::with_capacity(4096),
        spans,
    };
    writer.bytes.extend_from_slice(MAGIC);
    writer.u32(ORVEK_WIRE_VERSION);
    writer.stream(stream, 0);
    writer.bytes
}

struct Writer<'a> {
    bytes: Vec<u8>,
    spans: &'a mut SpanTable,
}

// Unoptimised in a user's build, the writer makes few calls per token: each tree's fixed
// fields go in one write, and text is formatted straight into the buffer.
impl Writer<'_> {
    fn u32(&mut self, value: u32) {
        self.bytes.extend_from_slice(&value.to_le_bytes());
    }

    /// A tree's tag, one byte and a token's span.
    fn head(&mut self, tag: u8, detail: u8, span: Span) {
        let [a, b, c, d] = self.spans.handle(span).to_le_bytes();
        self.bytes
            .extend_from_slice(&[tag, detail, a, b, c, d, a, b, c, d]);
    }

    fn punct(&mut self, char: u8, joint: bool, span: Span) {
        let [a, b, c, d] = self.spans.handle(span).to_le_bytes();
        self.bytes
            .extend_from_slice(&[TAG_PUNCT, char, joint as u8, a, b, c, d, a, b, c, d]);
    }

    /// The text of `token` as a string field; gives where the text begins.
    fn display(&mut self, token: &dyn std::fmt::Display) -> usize {
        let length_at = self.bytes.len();
        self.bytes.extend_from_slice(&[0; 4]);
        write!(self.bytes, "{token}").expect("a token formats into memory");
        self.patch_length(length_at);
        length_at + 4
    }

    fn patch_length(&mut self, length_at: usize) {
        let length = self.bytes.len() - length_at - 4;
        let length = u32::try_from(length).expect("a token shorter than 4 GiB");
        self.bytes[length_at..length_at + 4].copy_from_slice(&length.to_le_bytes());
    }

    fn stream(&mut self, stream: TokenStream, depth: usize) {
        if depth > ORVEK_WIRE_MAX_DEPTH {
            panic!(
                "nesting too deep: the macro input nests groups deeper than \
                 {ORVEK_WIRE_MAX_DEPTH} levels"
            );
        }
        let count_at = self.bytes.len();
        self.u32(0);
        let mut count: u32 = 0;
        for tree in stream {
            count += 1;
            match tree {
                TokenTree::Group(group) => {
                    let code = DELIMITERS.iter().position(|d| *d == group.delimiter());
                    let code = code.expect("every delimiter has a code") as u8;
                    let [a, b, c, d] = self.spans.handle(group.span_open()).to_le_bytes();
                    let [e, f, g, h] = self.spans.handle(group.span_close()).to_le_bytes();
                    self.bytes.extend_from_slice(&[
                        TAG_GROUP, code, a, b, c, d, a, b, c, d, e, f, g, h, e, f, g, h,
                    ]);
                    self.stream(group.stream(), depth + 1);
                }
                TokenTree::Ident(ident) => {
                    let raw_at = self.bytes.len() + 1;
                    self.head(TAG_IDENT, 0, ident.span());
                    let text_at = self.display(&ident);
                    if self.bytes[text_at..].starts_with(b"r#") {
                        self.bytes[raw_at] = 1;
                        self.bytes.drain(text_at..text_at + 2);
                        self.patch_length(text_at - 4);
                    }
                }
                TokenTree::Punct(punct) => {
                    let joint = punct.spacing() == Spacing::Joint;
                    self.punct(punct.as_char() as u8, joint, punct.span());
                }
                TokenTree::Literal(literal) => {
                    let text = literal.to_string();
                    // A made negative literal (`-1`) reaches the library as `-` and `1`, the
                    // form in which the compiler lexes it from source.
                    let unsigned = match text.strip_prefix('-') {
                        Some(rest) => {
                            count += 1;
                            self.punct(b'-', false, literal.span());
                            rest
                        }
                        None => text.as_str(),
                    };
                    let (kind, suffix_start) = classify(unsigned)
                        .unwrap_or_else(|| panic!("the compiler gave an unknown literal `{text}`"));
                    self.head(TAG_LITERAL, kind as u8, literal.span());
                    let length = u32::try_from(unsigned.len()).expect("a token shorter than 4 GiB");
                    self.u32(length);
                    self.bytes.extend_from_slice(unsigned.as_bytes());
                    self.u32(suffix_start as u32);
                }
            }
        }
        self.bytes[count_at..count_at + 4].copy_from_slice(&count.to_le_bytes());
    }
}

/// The token stream of a wire buffer, its handles resolved in `spans`, or what is wrong with
/// the buffer.
pub fn decode(bytes: &[u8], spans: &SpanTable) -> Result<TokenStream, String> {
    let mut reader = Reader {
        bytes,
        at: 0,
        spans,
        runs: TokenStream::new().into_iter(),
    };
    if reader.take(4)? != MAGIC {
        return Err("wrong magic".into());
    }
    let version = reader.u32()?;
    if version != ORVEK_WIRE_VERSION {
        return Err(format!("wire version {version}"));
    }
    // The runs of call-site tokens, lexed by the compiler in one go, with that span.
    let runs_length = reader.u32()? as usize;
    let at = reader.at;
    if runs_length != 0 {
        let runs = std::str::from_utf8(reader.take(runs_length)?)
            .map_err(|_| format!("invalid UTF-8 at byte {at}"))?;
        let runs = TokenStream::from_str(runs)
            .map_err(|_| format!("the text runs at byte {at} do not lex"))?;
        reader.runs = runs.into_iter();
    }
    let stream = reader.stream(0)?;
    if reader.runs.next().is_some() {
        return Err("text runs left unused".into());
    }
    if reader.at != bytes.len() {
        return Err(format!(
            "{} bytes after the stream",
            bytes.len() - reader.at
        ));
    }
    Ok(stream)
}

struct Reader<'a> {
    bytes: &'a [u8],
    at: usize,
    spans: &'a SpanTable,
    /// The parenthesised runs that text trees take in turn.
    runs: proc_macro::token_stream::IntoIter,
}

impl<'a> Reader<'a> {
    fn take(&mut self, len: usize) -> Result<&'a [u8], String> {
        let end = self
            .at
            .checked_add(len)
            .filter(|&end| end <= self.bytes.len());
        let end = end.ok_or_else(|| format!("the buffer ends early at byte {}", self.at))?;
        let taken = &self.bytes[self.at..end];
        self.at = end;
        Ok(taken)
    }

    fn early(&self) -> String {
        format!("the buffer ends early at byte {}", self.at)
    }

    // The fixed-size fields are read by index, which costs no call in an unoptimised build.
    fn u8(&mut self) -> Result<u8, String> {
        let byte = *self.bytes.get(self.at).ok_or_else(|| self.early())?;
        self.at += 1;
        Ok(byte)
    }

    fn u32(&mut self) -> Result<u32, String> {
        let (b, at) = (self.bytes, self.at);
        if b.len() - at < 4 {
            return Err(self.early());
        }
        self.at = at + 4;
        Ok(u32::from(b[at])
            | u32::from(b[at + 1]) << 8
            | u32::from(b[at + 2]) << 16
            | u32::from(b[at + 3]) << 24)
    }

    fn span(&mut self) -> Result<OrvekSpan, String> {
        Ok(OrvekSpan {
            start: self.u32()?,
            end: self.u32()?,
        })
    }

    fn resolve(&self, span: OrvekSpan) -> Result<Span, String> {
        self.spans
            .resolve(span)
            .ok_or_else(|| format!("unknown span {span:?} before byte {}", self.at))
    }

    fn text(&mut self) -> Result<&'a str, String> {
        let len = self.u32()? as usize;
        let at = self.at;
        let text = std::str::from_utf8(self.take(len)?)
            .map_err(|_| format!("invalid UTF-8 at byte {at}"))?;
        if text.is_empty() {
            return Err(format!("empty text at byte {at}"));
        }
        Ok(text)
    }

    fn stream(&mut self, depth: usize) -> Result<TokenStream, String> {
        if depth > ORVEK_WIRE_MAX_DEPTH {
            return Err(format!("groups nested deeper than {ORVEK_WIRE_MAX_DEPTH}"));
        }
        let count = self.u32()? as usize;
        // Every tree takes at least a byte, which bounds what a bad count can reserve.
        let mut trees = Vec::with_capacity(count.min(self.bytes.len() - self.at));
        let mut streams = Vec::new();
        for _ in 0..count {
            if self.bytes.get(self.at) == Some(&TAG_TEXT) {
                let run = match self.runs.next() {
                    Some(TokenTree::Group(run)) if run.delimiter() == Delimiter::Parenthesis => run,
                    _ => return Err(format!("a text tree without its run at byte {}", self.at)),
                };
                self.at += 1;
                if !trees.is_empty() {
                    streams.push(trees.drain(..).collect());
                }
                streams.push(run.stream());
            } else {
                trees.push(self.tree(depth)?);
            }
        }
        // Runs of call-site tokens came as text, which the compiler lexes with that span.
        Ok(if streams.is_empty() {
            trees.into_iter().collect()
        } else {
            if !trees.is_empty() {
                streams.push(trees.into_iter().collect());
            }
            streams.into_iter().collect()
        })
    }

    fn tree(&mut self, depth: usize) -> Result<TokenTree, String> {
        let at = self.at;
        Ok(match self.u8()? {
            TAG_GROUP => {
                let code = self.u8()?;
                let delimiter = *DELIMITERS
                    .get(usize::from(code))
                    .ok_or_else(|| format!("unknown delimiter {code} at byte {at}"))?;
                let open = self.span()?;
                let close = self.span()?;
                // The compiler gives a made group one span: from its opening delimiter to its
                // closing one.
                let span = self.resolve(OrvekSpan {
                    start: open.start,
                    end: close.end,
                })?;
                let mut group = Group::new(delimiter, self.stream(depth + 1)?);
                group.set_span(span);
                TokenTree::Group(group)
            }
            TAG_IDENT => {
                let raw = self.u8()?;
                let span = self.span()?;
                let span = self.resolve(span)?;
                let text = self.text()?;
                TokenTree::Ident(match raw {
                    0 => Ident::new(text, span),
                    1 => Ident::new_raw(text, span),
                    other => return Err(format!("raw flag {other} at byte {at}")),
                })
            }
            TAG_PUNCT => {
                let char = self.u8()?;
                let spacing = match self.u8()? {
                    0 => Spacing::Alone,
                    1 => Spacing::Joint,
                    other => return Err(format!("join {other} at byte {at}")),
                };
                if !PUNCT_CHARS.contains(&char) {
                    return Err(format!("punctuation {char:#x} at byte {at}"));
                }
                let span = self.span()?;
                let mut punct = Punct::new(char as char, spacing);
                punct.set_span(self.resolve(span)?);
                TokenTree::Punct(punct)
            }
            TAG_LITERAL => {
                let kind = self.u8()?;
                if kind > LiteralKind::RawCStr as u8 {
                    return Err(format!("literal kind {kind} at byte {at}"));
                }
                let span = self.span()?;
                let span = self.resolve(span)?;
                let text = self.text()?;
                if self.u32()? as usize > text.len() {
                    return Err(format!("suffix past the literal at byte {at}"));
                }
                let mut literal = Literal::from_str(text)
                    .map_err(|_| format!("`{text}` at byte {at} is not a literal"))?;
                literal.set_span(span);
                TokenTree::Literal(literal)
            }
            other => return Err(format!("unknown tag {other} at byte {at}")),
        })
    }
}
