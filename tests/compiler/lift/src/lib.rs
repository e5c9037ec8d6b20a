//! `Lift`: lifting rebuilds the value in the target type context, or gives `None` when a field
//! cannot be lifted.

// The derive wraps each implementation in a named hidden constant.
#![allow(non_local_definitions)]

use orvek_macros::Lift;
use orvek_middle::ty::Ty;

#[derive(Lift, Debug)]
pub enum Item<'a, 'tcx, T> {
    Empty,
    Pair(Ty<'tcx>, T),
    Named {
        label: &'a str,
        #[lift(ignored)]
        ty: Option<Ty<'tcx>>,
    },
}

/// Only `'tcx`: lifted to `Wrap<'__lifted>`.
#[derive(Lift, Debug)]
pub struct Wrap<'tcx> {
    pub x: Ty<'tcx>,
    pub all: Vec<Ty<'tcx>>,
}

/// No `'tcx`: `'a` stays and nothing is added.
#[derive(Lift, Debug, PartialEq)]
pub struct Other<'a> {
    pub label: &'a str,
    pub n: u32,
}

/// No generic parameters: lifted to itself.
#[derive(Lift, Debug, PartialEq)]
pub struct Plain {
    pub n: u32,
}

#[derive(Lift, Debug, PartialEq)]
pub struct Unit;

mod fragments;

#[cfg(test)]
mod tests {
    use super::*;
    use orvek_middle::ty::{Interners, Lift, TyCtxt};

    #[test]
    fn lifting_rebuilds_the_value_in_the_target_context() {
        let (source, target) = (
            Interners::new(&["u8", "u16"]),
            Interners::new(&["u16", "u8"]),
        );
        let (source, target) = (TyCtxt::new(&source), TyCtxt::new(&target));
        let pair: Item<'_, '_, u32> = Item::Pair(source.mk_ty("u8"), 7);
        let lifted: Item<'_, '_, u32> = target.lift(pair).unwrap();
        let Item::Pair(ty, 7) = lifted else {
            panic!("{lifted:?}")
        };
        assert!(ty.name() == "u8" && ty.is_in(target));

        let named: Item<'_, '_, u32> = Item::Named {
            label: "l",
            ty: Some(source.mk_ty("u16")),
        };
        let Some(Item::Named {
            label: "l",
            ty: Some(ty),
        }) = target.lift(named)
        else {
            panic!()
        };
        assert!(ty.name() == "u16" && ty.is_in(target));
        assert!(matches!(
            target.lift(Item::<'_, '_, u32>::Empty),
            Some(Item::Empty)
        ));

        let wrap = Wrap {
            x: source.mk_ty("u16"),
            all: vec![source.mk_ty("u8"), source.mk_ty("u16")],
        };
        let lifted = wrap.lift_to_tcx(target).unwrap();
        assert!(lifted.x.is_in(target) && lifted.all.iter().all(|ty| ty.is_in(target)));
        assert_eq!(format!("{lifted:?}"), "Wrap { x: u16, all: [u8, u16] }");

        assert_eq!(
            target.lift(Other { label: "o", n: 3 }),
            Some(Other { label: "o", n: 3 })
        );
        assert_eq!(target.lift(Plain { n: 4 }), Some(Plain { n: 4 }));
        assert_eq!(target.lift(Unit), Some(Unit));
    }

    #[test]
    fn a_field_that_cannot_be_lifted_gives_none() {
        let (source, target) = (Interners::new(&["u8", "u16"]), Interners::new(&["u8"]));
        let (source, target) = (TyCtxt::new(&source), TyCtxt::new(&target));
        assert!(target.lift(Item::Pair(source.mk_ty("u16"), 1u32)).is_none());
        let wrap = Wrap {
            x: source.mk_ty("u8"),
            all: vec![source.mk_ty("u16")],
        };
        assert!(target.lift(wrap).is_none());
    }

    #[test]
    fn items_made_from_fragments_lift_as_written_out() {
        use crate::fragments::MadeWrap;
        let (source, target) = (Interners::new(&["u8"]), Interners::new(&["u8"]));
        let (source, target) = (TyCtxt::new(&source), TyCtxt::new(&target));
        let made = MadeWrap {
            label: "m",
            ty: source.mk_ty("u8"),
        };
        let lifted: MadeWrap<'_, '_> = target.lift(made).unwrap();
        assert_eq!(lifted.label, "m");
        assert!(lifted.ty.is_in(target));
        let elsewhere = Interners::new(&["u16"]);
        let stranger = MadeWrap {
            label: "s",
            ty: TyCtxt::new(&elsewhere).mk_ty("u16"),
        };
        assert!(target.lift(stranger).is_none());
    }
}
