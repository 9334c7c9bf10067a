// The PAM account check, started by the app-lock reset with the password on
// standard input.
#include "vorlinth_secrets/account_check_helper.hpp"

int main() { return vorlinth_secrets::account_check_helper_main(); }
