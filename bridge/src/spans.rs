//! The compiler's spans of one macro call, behind the location handles that cross the C
//! interface: every span the bridge hands over gets the next handle; handle 0 stands for no
//! location and, in output tokens, for the call site.

use proc_macro::Span;

use crate::abi::OrvekSpan;

pub struct SpanTable {
    spans: Vec<Span>,
}

impl SpanTable {
    pub fn new() -> Self {
        SpanTable {
            spans: vec![Span::call_site()],
        }
    }

    pub fn handle(&mut self, span: Span) -> u32 {
        let handle = u32::try_from(self.spans.len()).expect("fewer than 2^32 spans in one call");
        self.spans.push(span);
        handle
    }

    /// The span of one token.
    pub fn token(&mut self, span: Span) -> OrvekSpan {
        let handle = self.handle(span);
        OrvekSpan {
            start: handle,
            end: handle,
        }
    }

    /// The compiler span of `span`: one handle's span, or the join of two (first to last
    /// token), or `None` for a handle that was never issued.
    pub fn resolve(&self, span: OrvekSpan) -> Option<Span> {
        let start = self.spans.get(span.start as usize).copied()?;
        if span.end == span.start || span.end == 0 {
            return Some(start);
        }
        let end = self.spans.get(span.end as usize).copied()?;
        Some(if span.start == 0 {
            end
        } else {
            join(start, end)
        })
    }

    /// The span that a location names, `None` for "no location".
    pub fn location(&self, span: OrvekSpan) -> Option<Span> {
        if span.start == 0 && span.end == 0 {
            None
        } else {
            self.resolve(span)
        }
    }
}

#[cfg(orvek_unstable_api)]
fn join(first: Span, last: Span) -> Span {
    first.join(last).unwrap_or(first)
}

/// Without the unstable interface a span cannot be widened: the first token's span stands for
/// the whole range.
#[cfg(not(orvek_unstable_api))]
fn join(first: Span, _last: Span) -> Span {
    first
}
