//! `SessionDiagnostic`, `LintDiagnostic` and `SessionSubdiagnostic`: the generated code runs
//! against the stub diagnostic types, and the tests read back what it recorded.

// The derives wrap each implementation in a named hidden constant.
#![allow(non_local_definitions)]

use orvek_errors::{Applicability, MultiSpan};
use orvek_macros::{LintDiagnostic, SessionDiagnostic, SessionSubdiagnostic};
use orvek_span::Span;

/// `Mismatch` and `Removal` come through `macro_rules!` macros, which hand each fragment over
/// in an invisible group: the diagnostics behave as when written out.
macro_rules! mismatch {
    (
        $vis:vis, $slug:path, $code:literal, $hint:path, $l:lifetime, $span:ty, $unit:ty,
        $semi:literal, $applicability:literal, $other:path, $multi:ty
    ) => {
        #[derive(SessionDiagnostic)]
        #[diag($slug, code = $code)]
        #[note]
        #[help($hint)]
        $vis struct Mismatch<$l> {
            #[primary_span]
            #[label]
            $vis span: $span,
            $vis name: &$l str,
            #[note]
            $vis flag: $unit,
            #[suggestion_verbose(typeck::add_semicolon, code = $semi, applicability = $applicability)]
            $vis semi: $span,
            #[subdiagnostic]
            $vis removal: Option<Removal>,
            #[label($other)]
            $vis multi: $multi,
        }
    };
}

mismatch!(
    pub, typeck::mismatch, "E0308", typeck::hint, 'a, Span, (),
    "{name};", "machine-applicable", typeck::other, MultiSpan
);

#[derive(SessionDiagnostic)]
#[diag(typeck::missing_field)]
#[warning(typeck::field_note)]
pub struct MissingField<T> {
    #[primary_span]
    pub span: Option<Span>,
    #[label]
    pub uses: Vec<Span>,
    #[note]
    #[help]
    pub declared: Option<Span>,
    #[suggestion_short(typeck::use_instead, code = "{replacement}")]
    pub fix: (Span, Applicability),
    #[suggestion_hidden(code = "..")]
    pub rest: Option<Span>,
    pub replacement: String,
    #[skip_arg]
    pub extra: T,
    #[subdiagnostic]
    pub hints: Vec<Hint>,
}

#[derive(LintDiagnostic)]
#[diag(lint::unused_thing)]
#[note]
pub struct Unused<'a> {
    #[label]
    pub span: Span,
    #[suggestion(code = "_{name}", applicability = "machine-applicable")]
    pub fix: Span,
    pub name: &'a str,
}

macro_rules! removal {
    ($vis:vis, $slug:path, $span:ty) => {
        #[derive(SessionSubdiagnostic)]
        #[label($slug)]
        $vis struct Removal {
            #[primary_span]
            $vis span: $span,
            $vis what: String,
        }
    };
}

removal!(pub, typeck::removed, Span);

#[derive(SessionSubdiagnostic)]
pub enum Hint {
    #[note(typeck::plain)]
    Plain { name: String },
    #[warning(typeck::spanned)]
    #[help(typeck::hint)]
    Spanned {
        count: u32,
        #[primary_span]
        span: Span,
    },
    #[suggestion(
        typeck::use_instead,
        code = "{replacement}",
        applicability = "maybe-incorrect"
    )]
    Replace {
        #[primary_span]
        span: Span,
        replacement: String,
    },
    #[suggestion_hidden(typeck::use_instead, code = "x")]
    Chosen {
        #[primary_span]
        span: Span,
        #[applicability]
        applicability: Applicability,
        #[skip_arg]
        unused: u32,
    },
    #[multipart_suggestion_verbose(typeck::add_parens, applicability = "machine-applicable")]
    Parens {
        #[suggestion_part(code = "(")]
        open: Span,
        #[suggestion_part(code = "){tail}")]
        closes: Vec<Span>,
        tail: String,
    },
}

#[cfg(test)]
mod tests {
    use super::*;
    use orvek_errors::fluent::{lint, typeck};
    use orvek_errors::{
        Child, ChildKind, CodeSuggestion, DecorateLint, Diagnostic, DiagnosticArgValue,
        DiagnosticId, DiagnosticMessage, ErrorGuaranteed, Handler, SuggestionStyle,
    };
    use orvek_session::SessionDiagnostic;
    use std::borrow::Cow;

    fn sp(n: u32) -> Span {
        Span::new(n, n + 1)
    }

    fn spans(ns: &[u32]) -> MultiSpan {
        ns.iter().copied().map(sp).collect::<Vec<_>>().into()
    }

    fn message(id: &'static str) -> DiagnosticMessage {
        DiagnosticMessage::FluentIdentifier(Cow::Borrowed(id), None)
    }

    fn attr(id: &'static str, attr: &'static str) -> DiagnosticMessage {
        DiagnosticMessage::FluentIdentifier(Cow::Borrowed(id), Some(Cow::Borrowed(attr)))
    }

    fn child(kind: ChildKind, message: DiagnosticMessage, span: Option<u32>) -> Child {
        let span = span.map(|n| spans(&[n]));
        Child {
            kind,
            message,
            span,
        }
    }

    fn suggestion(
        parts: &[(u32, &str)],
        message: DiagnosticMessage,
        applicability: Applicability,
        style: SuggestionStyle,
    ) -> CodeSuggestion {
        let parts = parts
            .iter()
            .map(|&(n, code)| (sp(n), code.to_owned()))
            .collect();
        CodeSuggestion {
            parts,
            message,
            applicability,
            style,
        }
    }

    fn text(value: &str) -> DiagnosticArgValue {
        DiagnosticArgValue::Str(value.to_owned())
    }

    fn args(
        list: &[(&'static str, DiagnosticArgValue)],
    ) -> Vec<(Cow<'static, str>, DiagnosticArgValue)> {
        list.iter()
            .map(|(name, value)| (Cow::Borrowed(*name), value.clone()))
            .collect()
    }

    fn emit(diagnostic: impl for<'a> SessionDiagnostic<'a, ErrorGuaranteed>) -> Diagnostic {
        let handler = Handler::default();
        diagnostic.into_diagnostic(&handler).emit();
        let mut emitted = handler.take_emitted();
        assert_eq!(emitted.len(), 1);
        emitted.pop().unwrap()
    }

    /// Struct attributes come first, then the borrowed fields' calls, then the moved fields'
    /// (arguments, subdiagnostics, `MultiSpan` labels), each pass in field order.
    #[test]
    fn session_diagnostic_records_every_attribute_in_order() {
        let diag = emit(Mismatch {
            span: sp(1),
            name: "x",
            flag: (),
            semi: sp(2),
            removal: Some(Removal {
                span: sp(3),
                what: "it".into(),
            }),
            multi: spans(&[4, 5]),
        });
        assert_eq!(diag.message, typeck::mismatch);
        assert_eq!(diag.code, Some(DiagnosticId::Error("E0308".into())));
        assert_eq!(diag.span, spans(&[1]));
        assert_eq!(
            diag.labels,
            [
                (spans(&[1]), attr("typeck_mismatch", "label")),
                (spans(&[3]), message("typeck_removed")),
                (spans(&[4, 5]), attr("typeck_mismatch", "other")),
            ]
        );
        assert_eq!(
            diag.children,
            [
                child(ChildKind::Note, attr("typeck_mismatch", "note"), None),
                child(ChildKind::Help, message("typeck_hint"), None),
                child(ChildKind::Note, attr("typeck_mismatch", "note"), None),
            ]
        );
        assert_eq!(
            diag.suggestions,
            [suggestion(
                &[(2, "x;")],
                message("typeck_add_semicolon"),
                Applicability::MachineApplicable,
                SuggestionStyle::ShowAlways,
            )]
        );
        assert_eq!(
            diag.args,
            args(&[("name", text("x")), ("what", text("it"))])
        );
    }

    #[test]
    fn absent_subdiagnostic_adds_nothing() {
        let diag = emit(Mismatch {
            span: sp(1),
            name: "x",
            flag: (),
            semi: sp(2),
            removal: None,
            multi: spans(&[]),
        });
        assert_eq!(diag.labels.len(), 2);
        assert_eq!(diag.args, args(&[("name", text("x"))]));
    }

    /// `Option` fields act only when present, `Vec` fields once per element; a tuple field
    /// supplies span and applicability; `skip_arg` fields are no arguments.
    #[test]
    fn option_and_vec_fields() {
        let full = emit(MissingField {
            span: Some(sp(1)),
            uses: vec![sp(2), sp(3)],
            declared: Some(sp(4)),
            fix: (sp(5), Applicability::HasPlaceholders),
            rest: Some(sp(6)),
            replacement: "y".into(),
            extra: vec![0u8],
            hints: vec![
                Hint::Plain { name: "n".into() },
                Hint::Plain { name: "m".into() },
            ],
        });
        let field_attr = |name| attr("typeck_missing_field", name);
        assert_eq!(full.message, typeck::missing_field);
        assert_eq!(full.code, None);
        assert_eq!(full.span, spans(&[1]));
        assert_eq!(
            full.labels,
            [
                (spans(&[2]), field_attr("label")),
                (spans(&[3]), field_attr("label"))
            ]
        );
        assert_eq!(
            full.children,
            [
                child(ChildKind::Warn, field_attr("field_note"), None),
                child(ChildKind::Note, field_attr("note"), Some(4)),
                child(ChildKind::Help, field_attr("help"), Some(4)),
                child(ChildKind::Note, message("typeck_plain"), None),
                child(ChildKind::Note, message("typeck_plain"), None),
            ]
        );
        assert_eq!(
            full.suggestions,
            [
                suggestion(
                    &[(5, "y")],
                    message("typeck_use_instead"),
                    Applicability::HasPlaceholders,
                    SuggestionStyle::HideCodeInline,
                ),
                suggestion(
                    &[(6, "..")],
                    field_attr("suggestion"),
                    Applicability::Unspecified,
                    SuggestionStyle::HideCodeAlways,
                ),
            ]
        );
        assert_eq!(
            full.args,
            args(&[
                ("replacement", text("y")),
                ("name", text("n")),
                ("name", text("m"))
            ])
        );

        let empty = emit(MissingField {
            span: None,
            uses: vec![],
            declared: None,
            fix: (sp(5), Applicability::Unspecified),
            rest: None,
            replacement: "y".into(),
            extra: (),
            hints: vec![],
        });
        assert_eq!(empty.span, spans(&[]));
        assert!(empty.labels.is_empty());
        assert_eq!(empty.children.len(), 1);
        assert_eq!(empty.suggestions.len(), 1);
    }

    /// The lint's span comes from the lint itself; the decoration sets the message and emits.
    #[test]
    fn lint_diagnostic_decorates_and_emits() {
        let handler = Handler::default();
        let lint = Unused {
            span: sp(2),
            fix: sp(3),
            name: "v",
        };
        lint.decorate_lint(handler.struct_lint::<()>(sp(1)));
        let emitted = handler.take_emitted();
        assert_eq!(emitted.len(), 1);
        let diag = &emitted[0];
        let unused_attr = |name| attr("lint_unused_thing", name);
        assert_eq!(diag.message, lint::unused_thing);
        assert_eq!(diag.span, spans(&[1]));
        assert_eq!(
            diag.children,
            [child(ChildKind::Note, unused_attr("note"), None)]
        );
        assert_eq!(diag.labels, [(spans(&[2]), unused_attr("label"))]);
        assert_eq!(
            diag.suggestions,
            [suggestion(
                &[(3, "_v")],
                unused_attr("suggestion"),
                Applicability::MachineApplicable,
                SuggestionStyle::ShowCode,
            )]
        );
        assert_eq!(diag.args, args(&[("name", text("v"))]));
    }

    #[test]
    fn subdiagnostic_variants() {
        struct Case {
            hint: Hint,
            children: Vec<Child>,
            suggestions: Vec<CodeSuggestion>,
            args: Vec<(Cow<'static, str>, DiagnosticArgValue)>,
        }
        let cases = [
            Case {
                hint: Hint::Plain { name: "n".into() },
                children: vec![child(ChildKind::Note, message("typeck_plain"), None)],
                suggestions: vec![],
                args: args(&[("name", text("n"))]),
            },
            Case {
                hint: Hint::Spanned {
                    count: 3,
                    span: sp(1),
                },
                children: vec![
                    child(ChildKind::Warn, message("typeck_spanned"), Some(1)),
                    child(ChildKind::Help, message("typeck_hint"), Some(1)),
                ],
                suggestions: vec![],
                args: args(&[("count", DiagnosticArgValue::Number(3))]),
            },
            Case {
                hint: Hint::Replace {
                    span: sp(2),
                    replacement: "r".into(),
                },
                children: vec![],
                suggestions: vec![suggestion(
                    &[(2, "r")],
                    message("typeck_use_instead"),
                    Applicability::MaybeIncorrect,
                    SuggestionStyle::ShowCode,
                )],
                args: args(&[("replacement", text("r"))]),
            },
            Case {
                hint: Hint::Chosen {
                    span: sp(3),
                    applicability: Applicability::HasPlaceholders,
                    unused: 7,
                },
                children: vec![],
                suggestions: vec![suggestion(
                    &[(3, "x")],
                    message("typeck_use_instead"),
                    Applicability::HasPlaceholders,
                    SuggestionStyle::HideCodeAlways,
                )],
                args: vec![],
            },
            Case {
                hint: Hint::Parens {
                    open: sp(4),
                    closes: vec![sp(6), sp(8)],
                    tail: ";".into(),
                },
                children: vec![],
                suggestions: vec![suggestion(
                    &[(4, "("), (6, ");"), (8, ");")],
                    message("typeck_add_parens"),
                    Applicability::MachineApplicable,
                    SuggestionStyle::ShowAlways,
                )],
                args: args(&[("tail", text(";"))]),
            },
        ];
        for case in cases {
            let mut diag = Diagnostic::new(typeck::mismatch);
            diag.subdiagnostic(case.hint);
            assert_eq!(diag.children, case.children);
            assert_eq!(diag.suggestions, case.suggestions);
            assert_eq!(diag.args, case.args);
            assert!(diag.labels.is_empty());
        }
    }

    #[test]
    fn struct_subdiagnostic_labels_its_primary_span() {
        let mut diag = Diagnostic::new(typeck::mismatch);
        diag.subdiagnostic(Removal {
            span: sp(9),
            what: "w".into(),
        });
        assert_eq!(diag.labels, [(spans(&[9]), message("typeck_removed"))]);
        assert_eq!(diag.args, args(&[("what", text("w"))]));
    }
}
