// The precompiled header of the test programs is compiled with this file (tests/common/TestPch.h).
