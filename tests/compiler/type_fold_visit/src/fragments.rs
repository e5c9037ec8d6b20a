//! The folding and visiting derives on items that `macro_rules!` macros write from fragments,
//! which reach the derives in invisible groups: they fold and visit as when written out.

use orvek_macros::{TypeFoldable, TypeVisitable};
use orvek_middle::ty::Ty;
// The visiting derive ends with `ControlFlow::CONTINUE`.
use orvek_middle::ty::visit::ControlFlowContinue as _;

macro_rules! node {
    ($name:ident, $vis:vis, $tcx:lifetime, $t:ty, $p:path) => {
        #[derive(TypeFoldable, TypeVisitable, PartialEq, Debug)]
        $vis enum $name<$tcx> {
            Leaf,
            Named { first: $t, rest: Vec<Ty<$tcx>>, count: $p },
        }
    };
}

node!(MadeNode, pub, 'tcx, Ty<'tcx>, u32);
