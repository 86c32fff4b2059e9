#pragma once
// Test helper: makes the processor counts those of a chosen machine for the life of a scope.

#include "platform/cpu.h"
#include "threads/processor_count.h"

class FakeProcessors {
public:
    explicit FakeProcessors(platform::ProcessorCounts counts)
    {
        Counts() = counts;
        Queries() = 0;
        m_previous = platform::InstallProcessorCountSource(&FakeProcessors::Source);
        GetLogicalProcessorCount(true, false);
    }
    ~FakeProcessors()
    {
        platform::InstallProcessorCountSource(m_previous);
        GetLogicalProcessorCount(true, false);
    }
    FakeProcessors(const FakeProcessors&) = delete;
    FakeProcessors& operator=(const FakeProcessors&) = delete;

    // What the fake system reports from now on, and how often it was asked.
    static platform::ProcessorCounts& Counts()
    {
        static platform::ProcessorCounts counts{1, 1};
        return counts;
    }
    static int& Queries()
    {
        static int queries = 0;
        return queries;
    }

private:
    static platform::ProcessorCounts Source()
    {
        ++Queries();
        return Counts();
    }

    platform::ProcessorCountSource m_previous;
};
