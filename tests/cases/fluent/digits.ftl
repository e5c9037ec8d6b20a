digits-1st = First
