#pragma once

namespace server {

// The "error_code" member of every transfer answer. The game reads 0, 8, 9 and 10 by number
// (success, taken over by another device, server busy, expired) and treats any other value as
// "the code or the number is wrong"; the others only help an operator reading the answers.
enum TransferCode : int {
    kTransferOk = 0,
    kTransferBadRequest = 1,   // malformed request or upload that is no usable save archive
    kTransferNotFound = 2,     // no such transfer or address
    kTransferTooLarge = 3,     // upload over the size limits
    kTransferUnauthorized = 4, // missing or wrong app token
    kTransferServerError = 5,  // storage failure on the server
    kTransferTakenOver = 8,    // another device has finished the transfer
    kTransferBusy = 9,         // the index is locked by someone else; try again
    kTransferExpired = 10,     // the upload is older than the retention period
};

} // namespace server
