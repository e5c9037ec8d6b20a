// The generator families are compiled from their own directories; this unit keeps the library
// non-empty while families are added.
