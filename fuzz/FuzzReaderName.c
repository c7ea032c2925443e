/* The name of the reader a fuzz target drives (FuzzTarget.cpp): FUZZ_READER, set for each target.
   Only this line is compiled once per target. */
const char kFuzzReader[] = FUZZ_READER;
