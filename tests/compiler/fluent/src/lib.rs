//! `fluent_messages`: each resource's text is embedded, and each message and attribute has a
//! constant that names it.

pub use orvek_errors::{DiagnosticMessage, SubdiagnosticMessage};

/// One path comes through a `macro_rules!` macro, which hands a `$x:literal` over in an
/// invisible group: the resource is found and read as when written out.
macro_rules! messages_with {
    ($parser:literal) => {
        orvek_macros::fluent_messages! {
            typeck => "../messages/typeck.ftl",
            parser => $parser,
        }
    };
}

messages_with!("../messages/parser.ftl");

#[cfg(test)]
mod tests {
    use super::fluent_generated::{self as fluent, DEFAULT_LOCALE_RESOURCES};
    use super::*;
    use std::borrow::Cow;

    fn message(id: &'static str) -> DiagnosticMessage {
        DiagnosticMessage::FluentIdentifier(Cow::Borrowed(id), None)
    }

    fn attr(name: &'static str) -> SubdiagnosticMessage {
        SubdiagnosticMessage::FluentAttr(Cow::Borrowed(name))
    }

    #[test]
    fn constants_name_messages_and_attributes() {
        assert_eq!(
            fluent::typeck::field_missing,
            message("typeck_field_missing")
        );
        assert_eq!(
            fluent::typeck::add_semicolon,
            message("typeck_add_semicolon")
        );
        assert_eq!(fluent::typeck::label, attr("label"));
        assert_eq!(fluent::typeck::suggestion, attr("suggestion"));
        assert_eq!(
            fluent::parser::unexpected_token,
            message("parser_unexpected_token")
        );
        assert_eq!(fluent::parser::note, attr("note"));
        let subdiag = [
            (fluent::_subdiag::help, "help"),
            (fluent::_subdiag::note, "note"),
            (fluent::_subdiag::warn, "warn"),
            (fluent::_subdiag::label, "label"),
            (fluent::_subdiag::suggestion, "suggestion"),
        ];
        for (constant, name) in subdiag {
            assert_eq!(constant, attr(name));
        }
    }

    #[test]
    fn resources_are_embedded_in_input_order() {
        assert_eq!(
            DEFAULT_LOCALE_RESOURCES,
            [
                include_str!("../messages/typeck.ftl"),
                include_str!("../messages/parser.ftl")
            ]
        );
    }
}
