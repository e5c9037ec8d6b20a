a_one = One
-brand = Brand
