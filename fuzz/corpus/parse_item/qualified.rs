<<T as A>::B as C<D>>::E<F>
