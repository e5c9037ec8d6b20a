b_two = Two
a_one = Again
-brand = Again
b_two = Twice
