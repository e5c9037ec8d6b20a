//! `TypeFoldable` and `TypeVisitable`: an identity folder gives the value back, a folder's
//! changes land in the same variant, a failing folder stops at the first field, and a visitor
//! sees the fields in declaration order and stops at its first break.

// The derives wrap each implementation in a named hidden constant, and an enum without variants
// makes the code after its `match` unreachable.
#![allow(non_local_definitions, unreachable_code)]

use orvek_macros::{TypeFoldable, TypeVisitable};
use orvek_middle::ty::Ty;
// The visiting derive ends with `ControlFlow::CONTINUE`.
use orvek_middle::ty::visit::ControlFlowContinue as _;

/// Declares `'tcx`; both derives add none.
#[derive(TypeFoldable, TypeVisitable, PartialEq, Debug)]
pub struct Pair<'tcx> {
    pub a: Ty<'tcx>,
    #[type_foldable(identity)]
    #[type_visitable(ignore)]
    pub b: Ty<'tcx>,
}

#[derive(TypeFoldable, TypeVisitable, PartialEq, Debug)]
pub enum Node<'tcx> {
    Leaf,
    Single(Ty<'tcx>),
    Named {
        first: Ty<'tcx>,
        rest: Vec<Ty<'tcx>>,
        count: u32,
    },
}

/// Declares no `'tcx`: both derives add it, and bound `T` by their trait.
#[derive(TypeFoldable, TypeVisitable, PartialEq, Debug)]
pub struct Generic<'a, T> {
    pub items: Vec<T>,
    pub extra: Option<T>,
    pub label: &'a str,
}

#[derive(TypeFoldable, TypeVisitable, PartialEq, Debug)]
pub struct Unit;

#[derive(TypeFoldable, TypeVisitable, PartialEq, Debug)]
pub enum Never {}

mod fragments;

#[cfg(test)]
mod tests {
    use super::*;
    use orvek_middle::ty::fold::{FallibleTypeFolder, TypeFoldable};
    use orvek_middle::ty::visit::{TypeVisitable, TypeVisitor};
    use orvek_middle::ty::{Interners, TyCtxt};
    use std::convert::Infallible;
    use std::ops::ControlFlow;

    /// Replaces types by the context's types of other names, and fails at `fail_at`.
    struct Folder<'tcx> {
        tcx: TyCtxt<'tcx>,
        renames: &'static [(&'static str, &'static str)],
        fail_at: Option<&'static str>,
        seen: Vec<&'tcx str>,
    }

    impl<'tcx> FallibleTypeFolder<'tcx> for Folder<'tcx> {
        type Error = &'tcx str;
        fn try_fold_ty(&mut self, ty: Ty<'tcx>) -> Result<Ty<'tcx>, &'tcx str> {
            self.seen.push(ty.name());
            if self.fail_at == Some(ty.name()) {
                return Err(ty.name());
            }
            let renamed = self.renames.iter().find(|(from, _)| *from == ty.name());
            Ok(renamed.map_or(ty, |(_, to)| self.tcx.mk_ty(to)))
        }
    }

    struct Identity;

    impl<'tcx> FallibleTypeFolder<'tcx> for Identity {
        type Error = Infallible;
        fn try_fold_ty(&mut self, ty: Ty<'tcx>) -> Result<Ty<'tcx>, Infallible> {
            Ok(ty)
        }
    }

    /// Records the types it sees and breaks at `break_at`.
    struct Visitor<'tcx> {
        seen: Vec<&'tcx str>,
        break_at: Option<&'static str>,
    }

    impl<'tcx> TypeVisitor<'tcx> for Visitor<'tcx> {
        type BreakTy = &'tcx str;
        fn visit_ty(&mut self, ty: Ty<'tcx>) -> ControlFlow<&'tcx str> {
            self.seen.push(ty.name());
            if self.break_at == Some(ty.name()) {
                ControlFlow::Break(ty.name())
            } else {
                ControlFlow::Continue(())
            }
        }
    }

    fn visit<'tcx>(
        value: &impl TypeVisitable<'tcx>,
        break_at: Option<&'static str>,
    ) -> (Vec<&'tcx str>, ControlFlow<&'tcx str>) {
        let mut visitor = Visitor {
            seen: Vec::new(),
            break_at,
        };
        let flow = value.visit_with(&mut visitor);
        (visitor.seen, flow)
    }

    const NAMES: &[&str] = &["a", "b", "c", "d", "e"];

    #[test]
    fn identity_folding_gives_the_value_back() {
        let interners = Interners::new(NAMES);
        let tcx = TyCtxt::new(&interners);
        let ty = |name| tcx.mk_ty(name);
        let values = [
            Node::Leaf,
            Node::Single(ty("a")),
            Node::Named {
                first: ty("b"),
                rest: vec![ty("c"), ty("d")],
                count: 7,
            },
        ];
        for value in values {
            let expected = format!("{value:?}");
            assert_eq!(
                format!("{:?}", value.try_fold_with(&mut Identity).unwrap()),
                expected
            );
        }
        assert_eq!(
            Pair {
                a: ty("a"),
                b: ty("b")
            }
            .try_fold_with(&mut Identity),
            Ok(Pair {
                a: ty("a"),
                b: ty("b")
            })
        );
        assert_eq!(Unit.try_fold_with(&mut Identity), Ok(Unit));
        let generic = Generic {
            items: vec![ty("e")],
            extra: None,
            label: "g",
        };
        assert_eq!(
            generic.try_fold_with(&mut Identity),
            Ok(Generic {
                items: vec![ty("e")],
                extra: None,
                label: "g"
            })
        );
    }

    #[test]
    fn folded_fields_rebuild_the_same_variant() {
        let interners = Interners::new(NAMES);
        let tcx = TyCtxt::new(&interners);
        let ty = |name| tcx.mk_ty(name);
        let mut folder = Folder {
            tcx,
            renames: &[("a", "b"), ("c", "e")],
            fail_at: None,
            seen: vec![],
        };
        let folded = Node::Named {
            first: ty("a"),
            rest: vec![ty("b"), ty("c")],
            count: 1,
        }
        .try_fold_with(&mut folder);
        assert_eq!(
            folded,
            Ok(Node::Named {
                first: ty("b"),
                rest: vec![ty("b"), ty("e")],
                count: 1
            })
        );
        assert_eq!(folder.seen, ["a", "b", "c"]);
        assert_eq!(
            Node::Single(ty("c")).try_fold_with(&mut folder),
            Ok(Node::Single(ty("e")))
        );
        assert_eq!(
            Pair {
                a: ty("a"),
                b: ty("c")
            }
            .try_fold_with(&mut folder),
            Ok(Pair {
                a: ty("b"),
                b: ty("e")
            })
        );
    }

    #[test]
    fn a_failing_folder_stops_at_the_first_field() {
        let interners = Interners::new(NAMES);
        let tcx = TyCtxt::new(&interners);
        let ty = |name| tcx.mk_ty(name);
        let mut folder = Folder {
            tcx,
            renames: &[],
            fail_at: Some("a"),
            seen: vec![],
        };
        let result = Pair {
            a: ty("a"),
            b: ty("b"),
        }
        .try_fold_with(&mut folder);
        assert_eq!(result, Err("a"));
        assert_eq!(folder.seen, ["a"]);
    }

    #[test]
    fn visitors_see_fields_in_order_until_a_break() {
        let interners = Interners::new(NAMES);
        let tcx = TyCtxt::new(&interners);
        let ty = |name| tcx.mk_ty(name);
        let named = Node::Named {
            first: ty("d"),
            rest: vec![ty("a"), ty("c")],
            count: 0,
        };
        assert_eq!(
            visit(&named, None),
            (vec!["d", "a", "c"], ControlFlow::Continue(()))
        );
        assert_eq!(
            visit(&named, Some("a")),
            (vec!["d", "a"], ControlFlow::Break("a"))
        );
        assert_eq!(
            visit(
                &Pair {
                    a: ty("b"),
                    b: ty("e")
                },
                None
            )
            .0,
            ["b", "e"]
        );
        assert_eq!(
            visit(&Node::Leaf, None),
            (vec![], ControlFlow::Continue(()))
        );
        assert_eq!(visit(&Unit, None), (vec![], ControlFlow::Continue(())));
        let generic = Generic {
            items: vec![ty("c"), ty("b")],
            extra: Some(ty("a")),
            label: "g",
        };
        assert_eq!(
            visit(&generic, Some("b")),
            (vec!["c", "b"], ControlFlow::Break("b"))
        );
    }

    #[test]
    fn items_made_from_fragments_fold_and_visit_as_written_out() {
        use crate::fragments::MadeNode;
        let interners = Interners::new(NAMES);
        let tcx = TyCtxt::new(&interners);
        let ty = |name| tcx.mk_ty(name);
        let made = MadeNode::Named {
            first: ty("d"),
            rest: vec![ty("a"), ty("c")],
            count: 3,
        };
        let written = Node::Named {
            first: ty("d"),
            rest: vec![ty("a"), ty("c")],
            count: 3,
        };
        assert_eq!(visit(&made, Some("a")), visit(&written, Some("a")));
        let mut folder = Folder {
            tcx,
            renames: &[("a", "b")],
            fail_at: None,
            seen: vec![],
        };
        let folded = made.try_fold_with(&mut folder).unwrap();
        assert_eq!(
            folded,
            MadeNode::Named {
                first: ty("d"),
                rest: vec![ty("b"), ty("c")],
                count: 3
            }
        );
        assert_eq!(
            MadeNode::Leaf.try_fold_with(&mut Identity),
            Ok(MadeNode::Leaf)
        );
    }
}
