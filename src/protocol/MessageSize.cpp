/*
 * Compares a payload's size with kAdminMaxPayload, header not counted, and words the refusal with
 * both numbers: 16777215 bytes fit, 16777216 do not.
 */
#include "protocol/MessageSize.h"

#include "platform/Translate.h"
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
    return FillText(Translate("MessageSize", "数据共 %1 字节，超过了服务器一条消息的上限 (%2 字节)"),
                    {std::to_string(payloadBytes), std::to_string(kAdminMaxPayload)});
}
