// platform/'s own tests may compare its threads with the standard ones.
#include <thread>

inline void CompareWithTheStandardThread()
{
    std::thread([] {}).join();
}
