#pragma once

#include "protocol/TransferAnswer.h"

namespace server {

// The "error_code" values of the transfer answers, one definition with the game's reading of them.
using tama::TransferCode;
using tama::kTransferOk;
using tama::kTransferBadRequest;
using tama::kTransferNotFound;
using tama::kTransferTooLarge;
using tama::kTransferUnauthorized;
using tama::kTransferServerError;
using tama::kTransferTakenOver;
using tama::kTransferBusy;
using tama::kTransferExpired;

} // namespace server
