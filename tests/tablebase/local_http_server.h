/*
 * Serves canned HTTP replies over a loopback socket, one connection at a time. The constructor
 * binds, listens and learns its port before it starts the thread that runs Serve, so a client can
 * connect as soon as construction is over. Serve records the request, counts it, then answers or
 * stays silent. The destructor raises m_stop, shuts the socket and joins the thread; the stop
 * flag, the request count and the locked request line are what the two threads share while it
 * runs.
 */
#pragma once
// Test helper: an HTTP server on 127.0.0.1 with a port of its own, answering every connection
// with one canned reply on a thread of its own. Nothing leaves the machine.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/thread.h"

class LocalHttpServer {
public:
    // Silent takes the request but sends no byte back, holding the connection open until the
    // server is destroyed. Further clients are not served meanwhile.
    enum class Mode { Answer, Silent };

    // `chunks` are written one after another with a short pause between them, so the client
    // reads the body in several parts.
    LocalHttpServer(int status, std::vector<std::string> chunks, Mode mode = Mode::Answer)
        : m_status(status), m_chunks(std::move(chunks)), m_mode(mode)
    {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port; getsockname below reads back which one it
        // was.
        address.sin_port = 0;
        bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(m_listen, 8);
        socklen_t length = sizeof(address);
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        // Started last, because Serve uses the listening socket and the other members at once.
        m_thread = platform::StartOwnThread([this] { Serve(); });
    }
    ~LocalHttpServer()
    {
        // The flag goes up first, so that a silent connection ends its wait and the loop does not
        // start another round. On Linux the shutdown wakes a blocked accept, which then returns an
        // error and ends Serve.
        m_stop = true;
        shutdown(m_listen, SHUT_RDWR);
        close(m_listen);
        m_thread->Join();
    }

    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }
    int Requests() const { return m_requests.load(); }
    std::string LastRequest() const
    {
        std::lock_guard lock(m_cs);
        return m_lastRequest;
    }

    // A port nobody listens on: one just closed.
    static int UnusedPort()
    {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
        // Nothing reserves the port after this, so another process could take it later.
        close(s);
        return ntohs(address.sin_port);
    }

private:
    void Serve()
    {
        while (!m_stop) {
            const int client = accept(m_listen, nullptr, nullptr);
            if (client < 0)
                return;
            char buffer[4096];
            std::string request;
            // Reads up to the blank line that ends the headers; a body is not waited for. A client
            // that closes early ends the loop too, and its connection still counts.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t got = recv(client, buffer, sizeof(buffer), 0);
                if (got <= 0)
                    break;
                request.append(buffer, static_cast<size_t>(got));
            }
            {
                std::lock_guard lock(m_cs);
                // Keeps only the request line, such as "GET /x HTTP/1.1". Line and count are both
                // updated before the reply, so a client holding its answer finds them current.
                m_lastRequest = request.substr(0, request.find("\r\n"));
            }
            ++m_requests;
            if (m_mode == Mode::Silent) {
                while (!m_stop)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            } else {
                // The chunks are parts of one plain body, not HTTP chunked encoding, so the header
                // needs their sum: parts of 3 and 5 bytes announce 8.
                size_t length = 0;
                for (const std::string& c : m_chunks)
                    length += c.size();
                const std::string head = "HTTP/1.1 " + std::to_string(m_status) +
                    " X\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                    std::to_string(length) + "\r\n\r\n";
                Send(client, head);
                for (const std::string& c : m_chunks) {
                    Send(client, c);
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            }
            close(client);
        }
    }
    static void Send(int client, const std::string& bytes)
    {
        size_t sent = 0;
        while (sent < bytes.size()) {
            // send may take only part: if 600 of 1000 bytes go out, the next round sends 400 from
            // offset 600. MSG_NOSIGNAL turns a client that hung up into an error return instead of
            // a SIGPIPE that would end the test program.
            const ssize_t n = send(client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += static_cast<size_t>(n);
        }
    }

    int m_status;
    std::vector<std::string> m_chunks;
    Mode m_mode;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    mutable std::mutex m_cs;
    std::string m_lastRequest;
    std::unique_ptr<platform::Thread> m_thread;
};
