// A search that starts its own thread.
#include <thread>

inline void StartRaw()
{
    std::thread([] {}).join();
}
