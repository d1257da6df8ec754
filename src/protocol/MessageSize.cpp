#include "protocol/MessageSize.h"

#include "protocol/AdminProtocol.h"

bool FitsOneMessage(std::size_t payloadBytes)
{
    return payloadBytes <= kAdminMaxPayload;
}

std::optional<std::string> MessageSizeProblem(std::size_t payloadBytes)
{
    if (FitsOneMessage(payloadBytes)) {
        return std::nullopt;
    }
    return "数据共 " + std::to_string(payloadBytes) + " 字节，超过了服务器一条消息的上限 (" +
           std::to_string(kAdminMaxPayload) + " 字节)";
}
