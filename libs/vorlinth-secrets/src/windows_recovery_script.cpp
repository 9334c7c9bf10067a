/*
 * Holds the PowerShell script that asks for Windows credentials and checks that they log on as the
 * account running it. The script compiles a small C# class, finds the parent's main window to own
 * the dialog, and reads its own identity. Check() then shows the prompt, unpacks the answer, logs
 * on with it and compares the resulting user's SID with the expected one, so valid credentials of
 * another account are refused too. Only a true result reaches exit code 73; a cancelled dialog, a
 * missing parent window or an exception ends in 74.
 */
#include "vorlinth_secrets/windows_recovery_launch.hpp"

namespace vorlinth_secrets {
namespace {

// Runs in a windowless Windows PowerShell child. It prints nothing, stores
// nothing, asks for no elevation, and tells the program only "passed" (73) or
// "refused" (74) through its exit code. The Windows password stays in
// unmanaged buffers that are zeroed before they are released.
constexpr std::string_view kScript = R"ps($ErrorActionPreference = 'Stop'
$passed = 73
$refused = 74
try {
    Add-Type -Language CSharp -TypeDefinition @'
using System;
using System.Runtime.InteropServices;

public static class VorlinthAccountCheck {
    [StructLayout(LayoutKind.Sequential, CharSet = CharSet.Unicode)]
    public struct CREDUI_INFO {
        public int cbSize;
        public IntPtr hwndParent;
        public string pszMessageText;
        public string pszCaptionText;
        public IntPtr hbmBanner;
    }

    [DllImport("credui.dll", CharSet = CharSet.Unicode)]
    public static extern int CredUIPromptForWindowsCredentialsW(ref CREDUI_INFO info, int authError,
        ref uint authPackage, IntPtr inAuthBuffer, uint inAuthBufferSize, out IntPtr outAuthBuffer,
        out uint outAuthBufferSize, ref bool save, int flags);

    [DllImport("credui.dll", CharSet = CharSet.Unicode, SetLastError = true)]
    public static extern bool CredUnPackAuthenticationBufferW(int flags, IntPtr authBuffer, uint authBufferSize,
        IntPtr userName, ref int maxUserName, IntPtr domainName, ref int maxDomainName,
        IntPtr password, ref int maxPassword);

    [DllImport("advapi32.dll", CharSet = CharSet.Unicode, SetLastError = true)]
    public static extern bool LogonUserW(string user, string domain, IntPtr password, int logonType,
        int logonProvider, out IntPtr token);

    [DllImport("kernel32.dll", SetLastError = true)]
    public static extern bool CloseHandle(IntPtr handle);

    public static void Zero(IntPtr buffer, int bytes) {
        if (buffer == IntPtr.Zero) { return; }
        for (int i = 0; i < bytes; i++) { Marshal.WriteByte(buffer, i, 0); }
    }

    public static IntPtr Allocate(int units) {
        IntPtr buffer = Marshal.AllocHGlobal(units * 2);
        Zero(buffer, units * 2);
        return buffer;
    }

    // True only when the typed credentials log on as the account running this process.
    public static bool Check(IntPtr owner, string accountName, System.Security.Principal.SecurityIdentifier expected) {
        CREDUI_INFO info = new CREDUI_INFO();
        info.cbSize = Marshal.SizeOf(typeof(CREDUI_INFO));
        info.hwndParent = owner;
        info.pszCaptionText = "VORLINTH";
        info.pszMessageText = "Verify your current Windows account to reset the app lock password.\n" + accountName;
        uint package = 0;
        bool save = false;
        IntPtr packed = IntPtr.Zero;
        uint packedSize = 0;
        IntPtr user = IntPtr.Zero;
        IntPtr domain = IntPtr.Zero;
        IntPtr password = IntPtr.Zero;
        int userUnits = 0;
        int domainUnits = 0;
        int passwordUnits = 0;
        IntPtr token = IntPtr.Zero;
        try {
            // 1 = CREDUIWIN_GENERIC: user name and password only, no elevation.
            int result = CredUIPromptForWindowsCredentialsW(ref info, 0, ref package, IntPtr.Zero, 0,
                out packed, out packedSize, ref save, 1);
            if (result != 0) { return false; }
            if (packed == IntPtr.Zero || packedSize == 0 || packedSize > 1048576) { return false; }

            CredUnPackAuthenticationBufferW(0, packed, packedSize, IntPtr.Zero, ref userUnits,
                IntPtr.Zero, ref domainUnits, IntPtr.Zero, ref passwordUnits);
            if (userUnits == 0 || userUnits > 4096 || domainUnits > 4096 ||
                passwordUnits < 2 || passwordUnits > 4096) { return false; }
            if (domainUnits < 1) { domainUnits = 1; }

            user = Allocate(userUnits);
            domain = Allocate(domainUnits);
            password = Allocate(passwordUnits);
            if (!CredUnPackAuthenticationBufferW(0, packed, packedSize, user, ref userUnits,
                    domain, ref domainUnits, password, ref passwordUnits)) { return false; }
            if (Marshal.ReadInt16(password) == 0) { return false; }

            string userText = Marshal.PtrToStringUni(user);
            string domainText = Marshal.PtrToStringUni(domain);
            if (String.IsNullOrEmpty(domainText)) {
                int slash = userText.IndexOf('\\');
                if (slash >= 0) {
                    domainText = userText.Substring(0, slash);
                    userText = userText.Substring(slash + 1);
                } else if (userText.IndexOf('@') < 0) {
                    domainText = ".";
                } else {
                    domainText = null;
                }
            }

            // 2 = LOGON32_LOGON_INTERACTIVE, 0 = LOGON32_PROVIDER_DEFAULT. The
            // new-credentials type would not check the password at all.
            if (!LogonUserW(userText, domainText, password, 2, 0, out token)) { return false; }
            using (System.Security.Principal.WindowsIdentity logged =
                       new System.Security.Principal.WindowsIdentity(token)) {
                return logged.User != null && logged.User.Equals(expected);
            }
        } finally {
            Zero(user, userUnits * 2);
            Zero(domain, domainUnits * 2);
            Zero(password, passwordUnits * 2);
            if (token != IntPtr.Zero) { CloseHandle(token); }
            if (packed != IntPtr.Zero) {
                Zero(packed, (int)packedSize);
                Marshal.FreeCoTaskMem(packed);
            }
            if (user != IntPtr.Zero) { Marshal.FreeHGlobal(user); }
            if (domain != IntPtr.Zero) { Marshal.FreeHGlobal(domain); }
            if (password != IntPtr.Zero) { Marshal.FreeHGlobal(password); }
        }
    }
}
'@

    $parent = Get-Process -Id __PARENT_PID__ -ErrorAction SilentlyContinue
    if ($null -eq $parent -or $parent.HasExited -or $parent.MainWindowHandle -eq [IntPtr]::Zero) {
        exit $refused
    }

    $identity = [System.Security.Principal.WindowsIdentity]::GetCurrent()
    if ($null -eq $identity.User -or $identity.IsAnonymous -or $identity.IsSystem -or $identity.IsGuest) {
        exit $refused
    }

    if ([VorlinthAccountCheck]::Check($parent.MainWindowHandle, $identity.Name, $identity.User)) {
        exit $passed
    }
} catch {
    # Swallowed on purpose: no error text, user name or password is ever written out.
}
exit $refused
)ps";

}  // namespace

// The view points at static text and stays valid for the whole run. __PARENT_PID__ must be
// replaced before the script is started. Check() unpacks twice: the first call, without buffers,
// only yields the lengths in UTF-16 units, and the second fills buffers of that size. The password
// length includes the terminator, so a length below 2 means an empty password. When no separate
// domain comes back, "PC\anna" is split into domain "PC" and user "anna", a plain "anna" gets the
// domain ".", and a name with an @ gets a null domain.
std::string_view recovery_script() {
    return kScript;
}

}  // namespace vorlinth_secrets
