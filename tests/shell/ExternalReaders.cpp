// The outside readers of the panels' tests, python3-mutagen and getfattr, built here too.
#include "../panels/ExternalReaders.cpp"
