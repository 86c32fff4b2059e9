// Tests never reach the network: every test program starts with a tablebase transport that
// answers as an unreachable server does. Tests of the transport itself install libcurl again.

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
