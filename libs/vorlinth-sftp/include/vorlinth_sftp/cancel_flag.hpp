#pragma once

// The caller's cancellation flag lives with the other transfer types.
#include "vorlinth_sftp/transfer_types.hpp"
