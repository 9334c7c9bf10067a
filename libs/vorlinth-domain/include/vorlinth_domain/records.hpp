#pragma once

// Every record of the data file, with AppData as the root.
#include "vorlinth_domain/records/app_data.hpp"
#include "vorlinth_domain/records/enums.hpp"
#include "vorlinth_domain/records/host_records.hpp"
#include "vorlinth_domain/records/vault_records.hpp"
