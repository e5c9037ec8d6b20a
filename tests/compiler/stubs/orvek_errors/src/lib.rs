//! The diagnostic types that the diagnostic derives and `fluent_messages` name. A diagnostic
//! records what the generated code gives it (message, span, code, labels, child notes and helps,
//! suggestions, arguments) so that tests can inspect it; nothing is rendered.

use orvek_span::Span;
use std::borrow::Cow;
use std::cell::RefCell;
use std::marker::PhantomData;
use std::ops::{Deref, DerefMut};

orvek_macros::fluent_messages! {
    typeck => "../messages/typeck.ftl",
    lint => "../messages/lint.ftl",
}

pub use fluent_generated as fluent;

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
    /// A message of its own, used as it is.
    Message(DiagnosticMessage),
}

impl From<DiagnosticMessage> for SubdiagnosticMessage {
    fn from(message: DiagnosticMessage) -> Self {
        SubdiagnosticMessage::Message(message)
    }
}

/// The primary spans of a diagnostic or of one of its parts.
#[derive(Clone, Debug, Default, PartialEq, Eq)]
pub struct MultiSpan {
    pub spans: Vec<Span>,
}

impl From<Span> for MultiSpan {
    fn from(span: Span) -> Self {
        MultiSpan { spans: vec![span] }
    }
}

impl From<Vec<Span>> for MultiSpan {
    fn from(spans: Vec<Span>) -> Self {
        MultiSpan { spans }
    }
}

#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub enum Applicability {
    MachineApplicable,
    MaybeIncorrect,
    HasPlaceholders,
    Unspecified,
}

#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub enum SuggestionStyle {
    HideCodeInline,
    HideCodeAlways,
    ShowCode,
    ShowAlways,
}

#[derive(Clone, Debug, PartialEq, Eq)]
pub enum DiagnosticId {
    Error(String),
    Lint(String),
}

#[derive(Clone, Debug, PartialEq, Eq)]
pub enum DiagnosticArgValue {
    Str(String),
    Number(i128),
}

pub trait IntoDiagnosticArg {
    fn into_diagnostic_arg(self) -> DiagnosticArgValue;
}

impl IntoDiagnosticArg for String {
    fn into_diagnostic_arg(self) -> DiagnosticArgValue {
        DiagnosticArgValue::Str(self)
    }
}

impl IntoDiagnosticArg for &str {
    fn into_diagnostic_arg(self) -> DiagnosticArgValue {
        DiagnosticArgValue::Str(self.to_owned())
    }
}

macro_rules! number_args {
    ($($ty:ty),*) => {$(
        impl IntoDiagnosticArg for $ty {
            fn into_diagnostic_arg(self) -> DiagnosticArgValue {
                DiagnosticArgValue::Number(self.into())
            }
        }
    )*};
}
number_args!(u8, u16, u32, u64, i32, i64);

#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub enum ChildKind {
    Note,
    Help,
    Warn,
}

/// A note, help or warning attached to a diagnostic.
#[derive(Clone, Debug, PartialEq, Eq)]
pub struct Child {
    pub kind: ChildKind,
    pub message: DiagnosticMessage,
    pub span: Option<MultiSpan>,
}

#[derive(Clone, Debug, PartialEq, Eq)]
pub struct CodeSuggestion {
    pub parts: Vec<(Span, String)>,
    pub message: DiagnosticMessage,
    pub applicability: Applicability,
    pub style: SuggestionStyle,
}

#[derive(Clone, Debug, PartialEq, Eq)]
pub struct Diagnostic {
    pub message: DiagnosticMessage,
    pub span: MultiSpan,
    pub code: Option<DiagnosticId>,
    pub labels: Vec<(MultiSpan, DiagnosticMessage)>,
    pub children: Vec<Child>,
    pub suggestions: Vec<CodeSuggestion>,
    pub args: Vec<(Cow<'static, str>, DiagnosticArgValue)>,
}

impl Diagnostic {
    pub fn new(message: impl Into<DiagnosticMessage>) -> Self {
        Diagnostic {
            message: message.into(),
            span: MultiSpan::default(),
            code: None,
            labels: Vec::new(),
            children: Vec::new(),
            suggestions: Vec::new(),
            args: Vec::new(),
        }
    }

    /// A part's message: an attribute names one of this diagnostic's own message.
    fn resolve(&self, message: impl Into<SubdiagnosticMessage>) -> DiagnosticMessage {
        match message.into() {
            SubdiagnosticMessage::Str(text) => DiagnosticMessage::Str(text),
            SubdiagnosticMessage::Message(message) => message,
            SubdiagnosticMessage::FluentAttr(attr) => match &self.message {
                DiagnosticMessage::FluentIdentifier(id, _) => {
                    DiagnosticMessage::FluentIdentifier(id.clone(), Some(attr))
                }
                DiagnosticMessage::Str(_) => panic!("attribute `{attr}` of a plain message"),
            },
        }
    }

    fn child(
        &mut self,
        kind: ChildKind,
        span: Option<MultiSpan>,
        message: impl Into<SubdiagnosticMessage>,
    ) -> &mut Self {
        let message = self.resolve(message);
        self.children.push(Child {
            kind,
            message,
            span,
        });
        self
    }

    pub fn set_span(&mut self, span: impl Into<MultiSpan>) -> &mut Self {
        self.span = span.into();
        self
    }

    pub fn code(&mut self, code: DiagnosticId) -> &mut Self {
        self.code = Some(code);
        self
    }

    pub fn set_arg(
        &mut self,
        name: impl Into<Cow<'static, str>>,
        arg: impl IntoDiagnosticArg,
    ) -> &mut Self {
        self.args.push((name.into(), arg.into_diagnostic_arg()));
        self
    }

    pub fn span_label(
        &mut self,
        span: impl Into<MultiSpan>,
        message: impl Into<SubdiagnosticMessage>,
    ) -> &mut Self {
        let message = self.resolve(message);
        self.labels.push((span.into(), message));
        self
    }

    pub fn note(&mut self, message: impl Into<SubdiagnosticMessage>) -> &mut Self {
        self.child(ChildKind::Note, None, message)
    }

    pub fn help(&mut self, message: impl Into<SubdiagnosticMessage>) -> &mut Self {
        self.child(ChildKind::Help, None, message)
    }

    pub fn warn(&mut self, message: impl Into<SubdiagnosticMessage>) -> &mut Self {
        self.child(ChildKind::Warn, None, message)
    }

    pub fn span_note(
        &mut self,
        span: impl Into<MultiSpan>,
        message: impl Into<SubdiagnosticMessage>,
    ) -> &mut Self {
        self.child(ChildKind::Note, Some(span.into()), message)
    }

    pub fn span_help(
        &mut self,
        span: impl Into<MultiSpan>,
        message: impl Into<SubdiagnosticMessage>,
    ) -> &mut Self {
        self.child(ChildKind::Help, Some(span.into()), message)
    }

    pub fn span_warn(
        &mut self,
        span: impl Into<MultiSpan>,
        message: impl Into<SubdiagnosticMessage>,
    ) -> &mut Self {
        self.child(ChildKind::Warn, Some(span.into()), message)
    }

    pub fn multipart_suggestion_with_style(
        &mut self,
        message: impl Into<SubdiagnosticMessage>,
        parts: Vec<(Span, String)>,
        applicability: Applicability,
        style: SuggestionStyle,
    ) -> &mut Self {
        let message = self.resolve(message);
        self.suggestions.push(CodeSuggestion {
            parts,
            message,
            applicability,
            style,
        });
        self
    }

    pub fn span_suggestion_with_style(
        &mut self,
        span: Span,
        message: impl Into<SubdiagnosticMessage>,
        code: impl ToString,
        applicability: Applicability,
        style: SuggestionStyle,
    ) -> &mut Self {
        let parts = vec![(span, code.to_string())];
        self.multipart_suggestion_with_style(message, parts, applicability, style)
    }

    pub fn subdiagnostic(&mut self, subdiagnostic: impl AddSubdiagnostic) -> &mut Self {
        subdiagnostic.add_to_diagnostic(self);
        self
    }
}

/// The one-span suggestions of a fixed style.
macro_rules! styled_suggestions {
    ($($method:ident => $style:ident,)*) => {
        impl Diagnostic {$(
            pub fn $method(
                &mut self,
                span: Span,
                message: impl Into<SubdiagnosticMessage>,
                code: impl ToString,
                applicability: Applicability,
            ) -> &mut Self {
                let style = SuggestionStyle::$style;
                self.span_suggestion_with_style(span, message, code, applicability, style)
            }
        )*}
    };
}
styled_suggestions! {
    span_suggestion => ShowCode,
    span_suggestion_short => HideCodeInline,
    span_suggestion_hidden => HideCodeAlways,
    span_suggestion_verbose => ShowAlways,
}

/// A part added to a diagnostic: implemented by `#[derive(SessionSubdiagnostic)]`.
pub trait AddSubdiagnostic {
    fn add_to_diagnostic(self, diag: &mut Diagnostic);
}

/// Proof that an error was emitted.
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub struct ErrorGuaranteed(());

/// What emitting a diagnostic gives back.
pub trait EmissionGuarantee: Sized {
    fn emitted() -> Self;
}

impl EmissionGuarantee for ErrorGuaranteed {
    fn emitted() -> Self {
        ErrorGuaranteed(())
    }
}

impl EmissionGuarantee for () {
    fn emitted() -> Self {}
}

/// Collects the diagnostics emitted through it.
#[derive(Default)]
pub struct Handler {
    emitted: RefCell<Vec<Diagnostic>>,
}

impl Handler {
    pub fn struct_diagnostic<G: EmissionGuarantee>(
        &self,
        message: impl Into<DiagnosticMessage>,
    ) -> DiagnosticBuilder<'_, G> {
        DiagnosticBuilder::new(self, Diagnostic::new(message))
    }

    /// A lint at `span`, whose message the lint's decoration gives.
    pub fn struct_lint<G: EmissionGuarantee>(
        &self,
        span: impl Into<MultiSpan>,
    ) -> LintDiagnosticBuilder<'_, G> {
        let mut diagnostic = Diagnostic::new(DiagnosticMessage::Str(String::new()));
        diagnostic.set_span(span);
        LintDiagnosticBuilder(DiagnosticBuilder::new(self, diagnostic))
    }

    pub fn take_emitted(&self) -> Vec<Diagnostic> {
        self.emitted.take()
    }
}

/// A diagnostic being built, emitted into its handler by `emit`.
pub struct DiagnosticBuilder<'a, G: EmissionGuarantee> {
    handler: &'a Handler,
    diagnostic: Box<Diagnostic>,
    guarantee: PhantomData<G>,
}

impl<'a, G: EmissionGuarantee> DiagnosticBuilder<'a, G> {
    fn new(handler: &'a Handler, diagnostic: Diagnostic) -> Self {
        DiagnosticBuilder {
            handler,
            diagnostic: Box::new(diagnostic),
            guarantee: PhantomData,
        }
    }

    pub fn emit(self) -> G {
        self.handler.emitted.borrow_mut().push(*self.diagnostic);
        G::emitted()
    }
}

impl<G: EmissionGuarantee> Deref for DiagnosticBuilder<'_, G> {
    type Target = Diagnostic;

    fn deref(&self) -> &Diagnostic {
        &self.diagnostic
    }
}

impl<G: EmissionGuarantee> DerefMut for DiagnosticBuilder<'_, G> {
    fn deref_mut(&mut self) -> &mut Diagnostic {
        &mut self.diagnostic
    }
}

/// A lint's diagnostic before its message is known.
pub struct LintDiagnosticBuilder<'a, G: EmissionGuarantee>(DiagnosticBuilder<'a, G>);

impl<'a, G: EmissionGuarantee> LintDiagnosticBuilder<'a, G> {
    pub fn build(mut self, message: impl Into<DiagnosticMessage>) -> DiagnosticBuilder<'a, G> {
        self.0.message = message.into();
        self.0
    }
}

/// Fills in and emits a lint: implemented by `#[derive(LintDiagnostic)]`.
pub trait DecorateLint<'a, G: EmissionGuarantee> {
    fn decorate_lint(self, diag: LintDiagnosticBuilder<'a, G>);
}
