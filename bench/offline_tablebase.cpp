// The benchmarks never reach the network: the tablebase transport answers as an unreachable
// server does, so that timings and node counts do not depend on a connection.

#include "tablebase/tablebase_client.h"

namespace {

TTablebaseFetch OfflineTransport(const std::string& /*url*/, long /*connectTimeoutMs*/, long /*totalTimeoutMs*/,
    size_t /*maxBodyBytes*/)
{
    return {false, {}, kNoInternetConnection};
}

const bool g_offline = [] {
    InstallTablebaseTransport(&OfflineTransport);
    return true;
}();

}  // namespace
