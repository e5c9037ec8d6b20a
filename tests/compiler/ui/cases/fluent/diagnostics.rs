// Unusable resources and badly named messages are reported as errors, and the module is
// generated from the resources that parsed. Parse errors are shown as excerpts.
use std::borrow::Cow;

pub enum DiagnosticMessage {
    FluentIdentifier(Cow<'static, str>, Option<Cow<'static, str>>),
}

pub enum SubdiagnosticMessage {
    FluentAttr(Cow<'static, str>),
}

orvek_macros::fluent_messages! {
    good => "resources/good.ftl",
    missing => "resources/missing.ftl",
    invalid => "resources/invalid.ftl",
    broken => "resources/broken.ftl",
    again => "resources/again.ftl",
}

pub fn constants() -> [DiagnosticMessage; 5] {
    use fluent_generated::*;
    [
        good::first,
        good::dashed,
        good::other_thing,
        again::second,
        again::good_first,
    ]
}
