/*
 * Translates errno values and getaddrinfo results into WSA codes, keeps the last code for each
 * thread, and turns codes into text. After a failed system call, SetLastSocketErrorFromErrno maps
 * errno and stores the result for WSAGetLastError; the resolver mapping only returns its code and
 * leaves storing to the caller. For display, SocketErrorReason picks a translated sentence for
 * common connection failures and adds the symbolic name from SocketErrorName.
 */
#include "platform/SocketErrors.h"

#include "platform/Translate.h"

#include <cerrno>
#include <netdb.h>

namespace {
// Each thread has its own value, so a failure on one thread cannot overwrite the code another is
// about to read. It stays until the same thread sets it again.
thread_local int t_lastError = 0;
} // namespace

int WSAGetLastError()
{
    return t_lastError;
}
void WSASetLastError(int error)
{
    t_lastError = error;
}

// The mapping cannot be reversed, because several errno values share a code: EACCES and EPERM both
// become WSAEACCES.
int SocketErrorFromErrno(int e)
{
    switch (e) {
    case 0:
        return 0;
    case EINTR:
        return WSAEINTR;
    // A bad descriptor gives the same code as ENOTSOCK, not WSAEBADF, so callers need to test for
    // WSAENOTSOCK.
    case EBADF:
        return WSAENOTSOCK;
    case EACCES:
    case EPERM:
        return WSAEACCES;
    case EFAULT:
        return WSAEFAULT;
    case EINVAL:
        return WSAEINVAL;
    case EMFILE:
    case ENFILE:
        return WSAEMFILE;
#if EAGAIN != EWOULDBLOCK
    // Where the two names have the same value, as on Linux, a second label would be a duplicate
    // case and would not compile.
    case EAGAIN:
#endif
    case EWOULDBLOCK:
    // A non-blocking connect that has started reports EINPROGRESS. It shares the code of a send or
    // receive that would block, so callers test for WSAEWOULDBLOCK and not WSAEINPROGRESS.
    case EINPROGRESS:
        return WSAEWOULDBLOCK;
    case EALREADY:
        return WSAEALREADY;
    case ENOTSOCK:
        return WSAENOTSOCK;
    case EDESTADDRREQ:
        return WSAEDESTADDRREQ;
    case EMSGSIZE:
        return WSAEMSGSIZE;
    case EPROTOTYPE:
        return WSAEPROTOTYPE;
    case ENOPROTOOPT:
        return WSAENOPROTOOPT;
    case EPROTONOSUPPORT:
        return WSAEPROTONOSUPPORT;
    case ESOCKTNOSUPPORT:
        return WSAESOCKTNOSUPPORT;
    case EOPNOTSUPP:
        return WSAEOPNOTSUPP;
    case EPFNOSUPPORT:
        return WSAEPFNOSUPPORT;
    case EAFNOSUPPORT:
        return WSAEAFNOSUPPORT;
    case EADDRINUSE:
        return WSAEADDRINUSE;
    case EADDRNOTAVAIL:
        return WSAEADDRNOTAVAIL;
    case ENETDOWN:
        return WSAENETDOWN;
    case ENETUNREACH:
        return WSAENETUNREACH;
    case ENETRESET:
        return WSAENETRESET;
    case ECONNABORTED:
        return WSAECONNABORTED;
    case ECONNRESET:
    // Writing to a connection that can no longer be written to gives EPIPE, which is reported like
    // a reset.
    case EPIPE:
        return WSAECONNRESET;
    case ENOBUFS:
    case ENOMEM:
        return WSAENOBUFS;
    case EISCONN:
        return WSAEISCONN;
    case ENOTCONN:
        return WSAENOTCONN;
    case ESHUTDOWN:
        return WSAESHUTDOWN;
    case ETIMEDOUT:
        return WSAETIMEDOUT;
    case ECONNREFUSED:
        return WSAECONNREFUSED;
    case ELOOP:
        return WSAELOOP;
    case ENAMETOOLONG:
        return WSAENAMETOOLONG;
    case EHOSTDOWN:
        return WSAEHOSTDOWN;
    case EHOSTUNREACH:
        return WSAEHOSTUNREACH;
    default:
        // For example, ENOENT (2 on Linux) comes back as 2, which SocketErrorName later prints as
        // "2".
        return e;
    }
}

int SocketErrorFromResolver(int eai)
{
    switch (eai) {
    case 0:
        return 0;
    case EAI_NONAME:
        return WSAHOST_NOT_FOUND;
#ifdef EAI_NODATA
    // Not every system's netdb.h defines this name or EAI_ADDRFAMILY, hence the guards around
    // both.
    case EAI_NODATA:
        return WSANO_DATA;
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY:
        return WSANO_DATA;
#endif
    case EAI_AGAIN:
        return WSATRY_AGAIN;
    case EAI_FAIL:
        return WSANO_RECOVERY;
    case EAI_FAMILY:
        return WSAEAFNOSUPPORT;
    case EAI_MEMORY:
        return WSA_NOT_ENOUGH_MEMORY;
    case EAI_SERVICE:
        return WSATYPE_NOT_FOUND;
    case EAI_SOCKTYPE:
        return WSAESOCKTNOSUPPORT;
    case EAI_BADFLAGS:
        return WSAEINVAL;
    case EAI_SYSTEM:
        // EAI_SYSTEM says the real reason is in errno, so call this before anything else can
        // change errno. A zero errno would map to 0, which means success, so it becomes
        // WSANO_RECOVERY instead.
        return errno ? SocketErrorFromErrno(errno) : WSANO_RECOVERY;
    default:
        // Unlike in the errno mapping, an unknown value does not pass through: EAI numbers differ
        // between systems and mean nothing as socket codes.
        return WSANO_RECOVERY;
    }
}

int SetLastSocketErrorFromErrno()
{
    // errno is read first, so the caller must come here straight after the failed call, before any
    // cleanup such as close that may overwrite it.
    int error = SocketErrorFromErrno(errno);
    WSASetLastError(error);
    return error;
}

std::string SocketErrorName(int error)
{
    struct Name
    {
        int code;
        const char* name;
    };
    // The table is built once and searched from the top; the codes are distinct, so the order of
    // rows does not affect the result. A code added to the header needs a row here, or it shows as
    // a bare number.
    static const Name names[] = {
        {WSA_NOT_ENOUGH_MEMORY, "WSA_NOT_ENOUGH_MEMORY"},
        {WSAEINTR, "WSAEINTR"},
        {WSAEBADF, "WSAEBADF"},
        {WSAEACCES, "WSAEACCES"},
        {WSAEFAULT, "WSAEFAULT"},
        {WSAEINVAL, "WSAEINVAL"},
        {WSAEMFILE, "WSAEMFILE"},
        {WSAEWOULDBLOCK, "WSAEWOULDBLOCK"},
        {WSAEINPROGRESS, "WSAEINPROGRESS"},
        {WSAEALREADY, "WSAEALREADY"},
        {WSAENOTSOCK, "WSAENOTSOCK"},
        {WSAEDESTADDRREQ, "WSAEDESTADDRREQ"},
        {WSAEMSGSIZE, "WSAEMSGSIZE"},
        {WSAEPROTOTYPE, "WSAEPROTOTYPE"},
        {WSAENOPROTOOPT, "WSAENOPROTOOPT"},
        {WSAEPROTONOSUPPORT, "WSAEPROTONOSUPPORT"},
        {WSAESOCKTNOSUPPORT, "WSAESOCKTNOSUPPORT"},
        {WSAEOPNOTSUPP, "WSAEOPNOTSUPP"},
        {WSAEPFNOSUPPORT, "WSAEPFNOSUPPORT"},
        {WSAEAFNOSUPPORT, "WSAEAFNOSUPPORT"},
        {WSAEADDRINUSE, "WSAEADDRINUSE"},
        {WSAEADDRNOTAVAIL, "WSAEADDRNOTAVAIL"},
        {WSAENETDOWN, "WSAENETDOWN"},
        {WSAENETUNREACH, "WSAENETUNREACH"},
        {WSAENETRESET, "WSAENETRESET"},
        {WSAECONNABORTED, "WSAECONNABORTED"},
        {WSAECONNRESET, "WSAECONNRESET"},
        {WSAENOBUFS, "WSAENOBUFS"},
        {WSAEISCONN, "WSAEISCONN"},
        {WSAENOTCONN, "WSAENOTCONN"},
        {WSAESHUTDOWN, "WSAESHUTDOWN"},
        {WSAETIMEDOUT, "WSAETIMEDOUT"},
        {WSAECONNREFUSED, "WSAECONNREFUSED"},
        {WSAELOOP, "WSAELOOP"},
        {WSAENAMETOOLONG, "WSAENAMETOOLONG"},
        {WSAEHOSTDOWN, "WSAEHOSTDOWN"},
        {WSAEHOSTUNREACH, "WSAEHOSTUNREACH"},
        {WSANOTINITIALISED, "WSANOTINITIALISED"},
        {WSATYPE_NOT_FOUND, "WSATYPE_NOT_FOUND"},
        {WSAHOST_NOT_FOUND, "WSAHOST_NOT_FOUND"},
        {WSATRY_AGAIN, "WSATRY_AGAIN"},
        {WSANO_RECOVERY, "WSANO_RECOVERY"},
        {WSANO_DATA, "WSANO_DATA"},
    };
    for (const Name& n : names) {
        if (n.code == error) {
            return n.name;
        }
    }
    return std::to_string(error);
}

// Codes that come to the same thing for the user share a sentence, and the name in parentheses
// still tells them apart: WSAENETUNREACH and WSAENETDOWN differ only there.
std::string SocketErrorReason(int error)
{
    std::string words;
    switch (error) {
    case WSAECONNREFUSED:
        words = Translate("SocketErrors", "服务器拒绝了连接，该端口上没有服务在监听");
        break;
    case WSAHOST_NOT_FOUND:
    case WSANO_DATA:
        words = Translate("SocketErrors", "找不到该服务器地址");
        break;
    case WSATRY_AGAIN:
        words = Translate("SocketErrors", "暂时无法解析该服务器地址");
        break;
    case WSAETIMEDOUT:
        words = Translate("SocketErrors", "连接超时");
        break;
    case WSAENETUNREACH:
    case WSAENETDOWN:
        words = Translate("SocketErrors", "网络不可达");
        break;
    case WSAEHOSTUNREACH:
    case WSAEHOSTDOWN:
        words = Translate("SocketErrors", "无法到达该主机");
        break;
    case WSAECONNRESET:
    case WSAENETRESET:
        words = Translate("SocketErrors", "连接被对方重置");
        break;
    case WSAECONNABORTED:
        words = Translate("SocketErrors", "连接被中止");
        break;
    default:
        // Returning here skips the line that appends the name, so WSAEINVAL gives just "WSAEINVAL"
        // without empty words and parentheses around it.
        return SocketErrorName(error);
    }
    return words + " (" + SocketErrorName(error) + ")";
}
