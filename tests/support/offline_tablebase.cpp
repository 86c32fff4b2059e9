// Tests never reach the network: every test program starts with a tablebase transport that
// answers as an unreachable server does. Tests of the transport itself install libcurl again.

#include "tablebase/tablebase_client.h"

namespace {

const bool g_offline = [] {
    InstallTablebaseTransport(&OfflineTablebaseTransport);
    return true;
}();

}  // namespace
