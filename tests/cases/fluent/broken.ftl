broken_one = { $x ->
    [one] One
}
broken_two =

broken_ok = fine
broken_three = {"\q"}
