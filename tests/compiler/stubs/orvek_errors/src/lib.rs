//! The message types that the constants of `fluent_messages` build.

use std::borrow::Cow;

#[derive(Clone, Debug, PartialEq, Eq)]
pub enum DiagnosticMessage {
    Str(String),
    /// A message of a Fluent resource, and optionally one of its attributes.
    FluentIdentifier(Cow<'static, str>, Option<Cow<'static, str>>),
}

#[derive(Clone, Debug, PartialEq, Eq)]
pub enum SubdiagnosticMessage {
    Str(String),
    /// An attribute of the message that the diagnostic names.
    FluentAttr(Cow<'static, str>),
}
