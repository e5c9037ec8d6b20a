//! Token trees in the IDE's macro server's flat form: `subtree` five numbers per group (open
//! and close span ids, delimiter, first and end index into `token_tree`), breadth first from
//! an invisible root; `token_tree` one tag per token (`index << 2 | kind`, kind 0 group,
//! 1 literal, 2 punct, 3 ident); `literal` four numbers (span, text index, kind code, suffix
//! text index or u32::MAX), `punct` three (span, character, joint), `ident` three (span, text
//! index, raw); `text` the string table.

use std::collections::VecDeque;
use std::fmt::Write;

use crate::json::{quote, Json};

const INVISIBLE: u32 = 0;
const NO_SUFFIX: u32 = u32::MAX;
const STRING: u32 = 5;
const INTEGER: u32 = 3;

#[derive(Clone, Debug)]
pub enum Token {
    Group {
        delimiter: u32,
        open: u32,
        close: u32,
        tokens: Vec<Token>,
    },
    Ident {
        span: u32,
        text: String,
    },
    Punct {
        span: u32,
        char: char,
        joint: bool,
    },
    /// `text` without quotes for a string; the kind code as the server numbers it.
    Literal {
        span: u32,
        kind: u32,
        text: String,
    },
}

impl Token {
    pub fn span(&self) -> u32 {
        match self {
            Token::Group { open, .. } => *open,
            Token::Ident { span, .. } | Token::Punct { span, .. } | Token::Literal { span, .. } => {
                *span
            }
        }
    }
}

/// Every token of `tokens`, groups before what they hold, in source order.
pub fn walk(tokens: &[Token]) -> Vec<&Token> {
    let mut all = Vec::new();
    for token in tokens {
        all.push(token);
        if let Token::Group { tokens, .. } = token {
            all.extend(walk(tokens));
        }
    }
    all
}

/// The tokens of `source`, a small subset of Rust: identifiers, integers, plain string
/// literals, punctuation and groups. Token n (in source order) gets span id n + 2, so that
/// spans in an answer can be traced back; id 1 is the call site.
pub fn lex(source: &str) -> Vec<Token> {
    let mut stack: Vec<(u32, u32, Vec<Token>)> = vec![(INVISIBLE, 0, Vec::new())];
    let mut next_span = 2;
    let mut span = || {
        next_span += 1;
        next_span - 1
    };
    let chars: Vec<char> = source.chars().collect();
    let mut i = 0;
    while i < chars.len() {
        let c = chars[i];
        let token = if c.is_whitespace() {
            i += 1;
            continue;
        } else if c.is_alphabetic() || c == '_' {
            let start = i;
            while i < chars.len() && (chars[i].is_alphanumeric() || chars[i] == '_') {
                i += 1;
            }
            let text = chars[start..i].iter().collect();
            Token::Ident { span: span(), text }
        } else if c.is_ascii_digit() {
            let start = i;
            while i < chars.len() && chars[i].is_ascii_alphanumeric() {
                i += 1;
            }
            let text = chars[start..i].iter().collect();
            Token::Literal {
                span: span(),
                kind: INTEGER,
                text,
            }
        } else if c == '"' {
            let start = i + 1;
            i = start;
            while chars[i] != '"' {
                i += if chars[i] == '\\' { 2 } else { 1 };
            }
            i += 1;
            let text = chars[start..i - 1].iter().collect();
            Token::Literal {
                span: span(),
                kind: STRING,
                text,
            }
        } else if let Some(delimiter) = "({[".find(c) {
            i += 1;
            stack.push((delimiter as u32 + 1, span(), Vec::new()));
            continue;
        } else if ")}]".contains(c) {
            i += 1;
            let (delimiter, open, tokens) = stack.pop().expect("balanced groups");
            Token::Group {
                delimiter,
                open,
                close: span(),
                tokens,
            }
        } else {
            i += 1;
            let next = chars.get(i).copied().unwrap_or(' ');
            let joint = next.is_ascii_punctuation() && !"({[)}]\"_".contains(next) || c == '\'';
            Token::Punct {
                span: span(),
                char: c,
                joint,
            }
        };
        stack.last_mut().unwrap().2.push(token);
    }
    assert_eq!(stack.len(), 1, "balanced groups");
    stack.pop().unwrap().2
}

/// The flat tree of `tokens` under an invisible root, as a JSON object.
pub fn encode(tokens: Vec<Token>) -> String {
    let mut subtree = Vec::new();
    let (mut literal, mut punct, mut ident, mut tags) =
        (Vec::new(), Vec::new(), Vec::new(), Vec::new());
    let mut text: Vec<String> = Vec::new();
    let mut intern = |s: String| {
        text.push(s);
        text.len() as u32 - 1
    };
    let mut queue = VecDeque::from([(INVISIBLE, 1, 1, tokens)]);
    let mut groups = 1;
    while let Some((delimiter, open, close, tokens)) = queue.pop_front() {
        let first = tags.len() as u32;
        subtree.extend([open, close, delimiter, first, first + tokens.len() as u32]);
        for token in tokens {
            let tag = match token {
                Token::Group {
                    delimiter,
                    open,
                    close,
                    tokens,
                } => {
                    queue.push_back((delimiter, open, close, tokens));
                    groups += 1;
                    (groups - 1) << 2
                }
                Token::Literal { span, kind, text } => {
                    literal.extend([span, intern(text), kind, NO_SUFFIX]);
                    (literal.len() as u32 / 4 - 1) << 2 | 1
                }
                Token::Punct { span, char, joint } => {
                    punct.extend([span, char as u32, joint as u32]);
                    (punct.len() as u32 / 3 - 1) << 2 | 2
                }
                Token::Ident { span, text } => {
                    ident.extend([span, intern(text), 0]);
                    (ident.len() as u32 / 3 - 1) << 2 | 3
                }
            };
            tags.push(tag);
        }
    }
    let list = |numbers: &[u32]| {
        let items: Vec<String> = numbers.iter().map(u32::to_string).collect();
        format!("[{}]", items.join(","))
    };
    let strings: Vec<String> = text.iter().map(|s| quote(s)).collect();
    format!(
        "{{\"subtree\":{},\"literal\":{},\"punct\":{},\"ident\":{},\"token_tree\":{},\"text\":[{}]}}",
        list(&subtree),
        list(&literal),
        list(&punct),
        list(&ident),
        list(&tags),
        strings.join(",")
    )
}

/// The tokens of a flat tree that the server answered with.
pub fn decode(tree: &Json) -> Vec<Token> {
    let field = |name: &str| {
        tree.get(name)
            .unwrap_or_else(|| panic!("no `{name}`"))
            .numbers()
    };
    let (subtree, literal, punct, ident, tags) = (
        field("subtree"),
        field("literal"),
        field("punct"),
        field("ident"),
        field("token_tree"),
    );
    let text = tree.get("text").expect("no `text`").strings();
    fn group(
        index: usize,
        parts: (&[u32], &[u32], &[u32], &[u32], &[u32]),
        text: &[String],
    ) -> Vec<Token> {
        let (subtree, literal, punct, ident, tags) = parts;
        let entry = &subtree[index * 5..index * 5 + 5];
        tags[entry[3] as usize..entry[4] as usize]
            .iter()
            .map(|&tag| {
                let i = (tag >> 2) as usize;
                match tag & 3 {
                    0 => Token::Group {
                        open: subtree[i * 5],
                        close: subtree[i * 5 + 1],
                        delimiter: subtree[i * 5 + 2],
                        tokens: group(i, parts, text),
                    },
                    1 => {
                        let l = &literal[i * 4..i * 4 + 4];
                        let mut text_of = text[l[1] as usize].clone();
                        if l[3] != NO_SUFFIX {
                            text_of.push_str(&text[l[3] as usize]);
                        }
                        Token::Literal {
                            span: l[0],
                            kind: l[2],
                            text: text_of,
                        }
                    }
                    2 => {
                        let p = &punct[i * 3..i * 3 + 3];
                        Token::Punct {
                            span: p[0],
                            char: char::from_u32(p[1]).expect("a character"),
                            joint: p[2] == 1,
                        }
                    }
                    _ => {
                        let d = &ident[i * 3..i * 3 + 3];
                        let raw = if d[2] == 1 { "r#" } else { "" };
                        Token::Ident {
                            span: d[0],
                            text: format!("{raw}{}", text[d[1] as usize]),
                        }
                    }
                }
            })
            .collect()
    }
    group(0, (&subtree, &literal, &punct, &ident, &tags), &text)
}

/// The tokens as text, one space apart (joint punctuation kept together), strings quoted.
pub fn print(tokens: &[Token]) -> String {
    let mut out = String::new();
    for token in tokens {
        match token {
            Token::Group {
                delimiter, tokens, ..
            } => {
                let (open, close) = ["  ", "()", "{}", "[]"][*delimiter as usize].split_at(1);
                let _ = write!(out, "{open} {} {close} ", print(tokens));
            }
            Token::Ident { text, .. } => {
                let _ = write!(out, "{text} ");
            }
            Token::Punct { char, joint, .. } => {
                out.push(*char);
                if !joint {
                    out.push(' ');
                }
            }
            Token::Literal {
                kind: STRING, text, ..
            } => {
                let _ = write!(out, "\"{text}\" ");
            }
            Token::Literal { text, .. } => {
                let _ = write!(out, "{text} ");
            }
        }
    }
    out.split_whitespace().collect::<Vec<_>>().join(" ")
}
