again_second = the second resource
good_first = defined again
-shared = the term again
