// A test that runs its body on a thread of the standard library's.
#include <future>

int AnswerElsewhere()
{
    return std::async(std::launch::async, [] { return 1; }).get();
}
