#pragma once
// A port of 127.0.0.1 where every connection is refused, for as long as the
// test program runs. The socket stays bound and never listens: a port taken
// from a server that was then stopped goes back to the pool, and a test running
// beside this one could be handed it and answer there.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace testsupport {

inline int puertoCerrado()
{
    static const int puerto = [] {
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in dir{};
        dir.sin_family = AF_INET;
        dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t largo = sizeof dir;
        if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&dir), sizeof dir) != 0
            || ::getsockname(s, reinterpret_cast<sockaddr*>(&dir), &largo) != 0)
            return 0;
        return int(ntohs(dir.sin_port));   // the socket is kept: the port stays this program's
    }();
    return puerto;
}

} // namespace testsupport
