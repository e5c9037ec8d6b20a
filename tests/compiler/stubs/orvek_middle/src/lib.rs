//! The type context and the traits of the folding, visiting, lifting and reference-decoding
//! code that the derives generate, over a type that is an interned name.

/// Evaluates the expression; the compiler prints paths in full inside it.
#[macro_export]
macro_rules! with_no_trimmed_paths {
    ($e:expr) => {
        $e
    };
}

pub mod ty {
    use std::fmt;

    /// The names of the types that one type context knows.
    pub struct Interners {
        names: Vec<String>,
    }

    impl Interners {
        pub fn new(names: &[&str]) -> Self {
            Interners {
                names: names.iter().map(|name| name.to_string()).collect(),
            }
        }
    }

    #[derive(Clone, Copy)]
    pub struct TyCtxt<'tcx> {
        interners: &'tcx Interners,
    }

    impl<'tcx> TyCtxt<'tcx> {
        pub fn new(interners: &'tcx Interners) -> Self {
            TyCtxt { interners }
        }

        /// The type named `name` in this context, if the context knows it.
        pub fn get_ty(self, name: &str) -> Option<Ty<'tcx>> {
            let names = &self.interners.names;
            names
                .iter()
                .find(|known| *known == name)
                .map(|known| Ty(known.as_str()))
        }

        pub fn mk_ty(self, name: &str) -> Ty<'tcx> {
            self.get_ty(name)
                .unwrap_or_else(|| panic!("no type `{name}` in this context"))
        }

        pub fn lift<T: Lift<'tcx>>(self, value: T) -> Option<T::Lifted> {
            value.lift_to_tcx(self)
        }
    }

    /// A type of one context: its name, interned there.
    #[derive(Clone, Copy, PartialEq, Eq, Hash)]
    pub struct Ty<'tcx>(&'tcx str);

    impl<'tcx> Ty<'tcx> {
        pub fn name(self) -> &'tcx str {
            self.0
        }

        /// Whether `tcx` is the context that interned this type.
        pub fn is_in(self, tcx: TyCtxt<'_>) -> bool {
            tcx.interners
                .names
                .iter()
                .any(|known| std::ptr::eq(known.as_str(), self.0))
        }
    }

    impl fmt::Debug for Ty<'_> {
        fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
            f.write_str(self.0)
        }
    }

    /// Moves a value into the type context `'tcx`.
    pub trait Lift<'tcx>: Sized {
        type Lifted;
        fn lift_to_tcx(self, tcx: TyCtxt<'tcx>) -> Option<Self::Lifted>;
    }

    /// A type lifts into a context that knows its name.
    impl<'a, 'tcx> Lift<'tcx> for Ty<'a> {
        type Lifted = Ty<'tcx>;
        fn lift_to_tcx(self, tcx: TyCtxt<'tcx>) -> Option<Ty<'tcx>> {
            tcx.get_ty(self.0)
        }
    }

    impl<'tcx, T: Lift<'tcx>> Lift<'tcx> for Option<T> {
        type Lifted = Option<T::Lifted>;
        fn lift_to_tcx(self, tcx: TyCtxt<'tcx>) -> Option<Self::Lifted> {
            Some(match self {
                Some(value) => Some(tcx.lift(value)?),
                None => None,
            })
        }
    }

    impl<'tcx, T: Lift<'tcx>> Lift<'tcx> for Vec<T> {
        type Lifted = Vec<T::Lifted>;
        fn lift_to_tcx(self, tcx: TyCtxt<'tcx>) -> Option<Self::Lifted> {
            self.into_iter().map(|value| tcx.lift(value)).collect()
        }
    }

    pub mod fold {
        use super::Ty;

        pub trait FallibleTypeFolder<'tcx>: Sized {
            type Error;
            fn try_fold_ty(&mut self, ty: Ty<'tcx>) -> Result<Ty<'tcx>, Self::Error>;
        }

        pub trait TypeFoldable<'tcx>: Sized {
            fn try_fold_with<F: FallibleTypeFolder<'tcx>>(
                self,
                folder: &mut F,
            ) -> Result<Self, F::Error>;
        }

        impl<'tcx> TypeFoldable<'tcx> for Ty<'tcx> {
            fn try_fold_with<F: FallibleTypeFolder<'tcx>>(
                self,
                folder: &mut F,
            ) -> Result<Self, F::Error> {
                folder.try_fold_ty(self)
            }
        }

        impl<'tcx, T: TypeFoldable<'tcx>> TypeFoldable<'tcx> for Vec<T> {
            fn try_fold_with<F: FallibleTypeFolder<'tcx>>(
                self,
                folder: &mut F,
            ) -> Result<Self, F::Error> {
                self.into_iter()
                    .map(|value| value.try_fold_with(folder))
                    .collect()
            }
        }

        impl<'tcx, T: TypeFoldable<'tcx>> TypeFoldable<'tcx> for Option<T> {
            fn try_fold_with<F: FallibleTypeFolder<'tcx>>(
                self,
                folder: &mut F,
            ) -> Result<Self, F::Error> {
                self.map(|value| value.try_fold_with(folder)).transpose()
            }
        }
    }

    pub mod visit {
        use std::ops::ControlFlow;

        use super::Ty;

        /// The constant `ControlFlow::CONTINUE` that the visiting derive returns, which the
        /// standard library no longer has; a crate that derives `TypeVisitable` imports it.
        pub trait ControlFlowContinue {
            const CONTINUE: Self;
        }

        impl<B> ControlFlowContinue for ControlFlow<B, ()> {
            const CONTINUE: Self = ControlFlow::Continue(());
        }

        pub trait TypeVisitor<'tcx>: Sized {
            type BreakTy;
            fn visit_ty(&mut self, ty: Ty<'tcx>) -> ControlFlow<Self::BreakTy>;
        }

        pub trait TypeVisitable<'tcx> {
            fn visit_with<V: TypeVisitor<'tcx>>(&self, visitor: &mut V) -> ControlFlow<V::BreakTy>;
        }

        impl<'tcx> TypeVisitable<'tcx> for Ty<'tcx> {
            fn visit_with<V: TypeVisitor<'tcx>>(&self, visitor: &mut V) -> ControlFlow<V::BreakTy> {
                visitor.visit_ty(*self)
            }
        }

        impl<'tcx, T: TypeVisitable<'tcx>> TypeVisitable<'tcx> for Vec<T> {
            fn visit_with<V: TypeVisitor<'tcx>>(&self, visitor: &mut V) -> ControlFlow<V::BreakTy> {
                self.iter().try_for_each(|value| value.visit_with(visitor))
            }
        }

        impl<'tcx, T: TypeVisitable<'tcx>> TypeVisitable<'tcx> for Option<T> {
            fn visit_with<V: TypeVisitor<'tcx>>(&self, visitor: &mut V) -> ControlFlow<V::BreakTy> {
                self.iter().try_for_each(|value| value.visit_with(visitor))
            }
        }
    }

    macro_rules! leaves {
        ($([$($l:lifetime)?] $t:ty),*) => {$(
            impl<'tcx $(, $l)?> fold::TypeFoldable<'tcx> for $t {
                fn try_fold_with<F: fold::FallibleTypeFolder<'tcx>>(self, _: &mut F) -> Result<Self, F::Error> {
                    Ok(self)
                }
            }
            impl<'tcx $(, $l)?> visit::TypeVisitable<'tcx> for $t {
                fn visit_with<V: visit::TypeVisitor<'tcx>>(&self, _: &mut V) -> std::ops::ControlFlow<V::BreakTy> {
                    std::ops::ControlFlow::Continue(())
                }
            }
            impl<'tcx $(, $l)?> Lift<'tcx> for $t {
                type Lifted = $t;
                fn lift_to_tcx(self, _: TyCtxt<'tcx>) -> Option<$t> {
                    Some(self)
                }
            }
        )*};
    }

    leaves!([] u32, ['a] &'a str);

    pub mod print {
        pub use crate::with_no_trimmed_paths;
    }

    pub mod codec {
        use orvek_serialize::{Decodable, Encodable};
        use orvek_type_ir::codec::{TyDecoder, TyEncoder};

        use super::{Ty, TyCtxt};

        /// Decodes a reference into the type context's arena (here: leaked memory).
        pub trait RefDecodable<'tcx, D: TyDecoder<I = TyCtxt<'tcx>>> {
            fn decode(d: &mut D) -> &'tcx Self;
        }

        impl<'tcx, D: TyDecoder<I = TyCtxt<'tcx>>> RefDecodable<'tcx, D> for str {
            fn decode(d: &mut D) -> &'tcx str {
                Box::leak(d.read_str().into_boxed_str())
            }
        }

        impl<'tcx, D: TyDecoder<I = TyCtxt<'tcx>>, T: Decodable<D>> RefDecodable<'tcx, D> for [T] {
            fn decode(d: &mut D) -> &'tcx [T] {
                Box::leak(Vec::<T>::decode(d).into_boxed_slice())
            }
        }

        impl<'tcx, E: TyEncoder<I = TyCtxt<'tcx>>> Encodable<E> for Ty<'tcx> {
            fn encode(&self, e: &mut E) {
                e.emit_str(self.0);
            }
        }

        impl<'tcx, D: TyDecoder<I = TyCtxt<'tcx>>> Decodable<D> for Ty<'tcx> {
            fn decode(d: &mut D) -> Self {
                let name = d.read_str();
                d.interner().mk_ty(&name)
            }
        }
    }
}
