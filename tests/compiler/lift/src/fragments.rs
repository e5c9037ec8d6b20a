//! `Lift` on items that `macro_rules!` macros write from fragments, which reach the derive in
//! invisible groups: `'tcx` from a `$l:lifetime` is lifted as when written out.

use orvek_macros::Lift;
use orvek_middle::ty::Ty;

macro_rules! wrap {
    ($name:ident, $vis:vis, $a:lifetime, $tcx:lifetime, $t:ty) => {
        #[derive(Lift, Debug)]
        $vis struct $name<$a, $tcx> {
            $vis label: &$a str,
            $vis ty: $t,
        }
    };
}

wrap!(MadeWrap, pub, 'a, 'tcx, Ty<'tcx>);
