/*
 * Turns a failed transfer request or look-up into the id of the text to show; each function falls
 * back to a general id for unlisted codes.
 */
#include "transfer/DataTransferAnswer.h"

#include "protocol/TransferAnswer.h"

#include <engine/net/HttpResponse.h>

int DataTransferAnswer::connectionFailureText(const engine::HttpResponse* response)
{
    if (!response || response->getResponseCode() == -1)
        return 50;
    return 51;
}

int DataTransferAnswer::lookUpFailureText(int errorCode)
{
    if (errorCode == tama::kTransferBusy)
        return 53;
    if (errorCode == tama::kTransferExpired)
        return 54;
    return 52;
}
