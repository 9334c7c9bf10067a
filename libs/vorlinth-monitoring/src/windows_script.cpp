/*
 * Supplies the PowerShell script that gathers the metrics of a Windows host. Each group of metrics
 * has its own try block and adds its results to the shared table $r, which is written out once at
 * the end. The keys of $r must match those in kSnapshotFields, since parse_windows_metrics reads
 * the line back through that table.
 */
#include "vorlinth_monitoring/windows_probe.hpp"

namespace vorlinth_monitoring {

// Every step records a metric it cannot read as unavailable instead of
// failing the probe; a permission error (by category, HRESULT 0x80070005 or
// native code 2) also sets permission_denied. The record goes out as one
// line of compact JSON.
std::string_view windows_metrics_script() {
    // Must stay ASCII, as windows_metrics_command widens it byte by byte. 'Stop' turns cmdlet
    // errors into exceptions, without which the catch blocks would not run. The raw
    // PercentProcessorTime counter of _Total counts idle time, hence the subtraction: a timestamp
    // of 1000 and a counter of 900 give busy 100. The memory counters are in KiB, hence the factor
    // 1024. The @( ) around each list keeps a single disk an array; a bare object would be refused
    // by the list reader.
    static constexpr std::string_view kScript = R"(
$ErrorActionPreference = 'Stop'
[Console]::OutputEncoding = New-Object System.Text.UTF8Encoding($false)
$r = @{ os='windows'; boot=''; uptime=$null; cpu=$null; memory=$null; disks=@(); network=@(); unavailable=@(); permission_denied=$false }
function Missing($metric, $e) {
 $r.unavailable += $metric
 if ($e.CategoryInfo.Category -eq 'PermissionDenied' -or $e.Exception.HResult -eq -2147024891 -or $e.Exception.NativeErrorCode -eq 2) { $r.permission_denied=$true }
}
try {
 $o = Get-CimInstance Win32_OperatingSystem
 if ($null -eq $o.TotalVisibleMemorySize -or $null -eq $o.FreePhysicalMemory) { throw 'missing memory counters' }
 $r.boot = $o.LastBootUpTime.ToUniversalTime().Ticks.ToString()
 $r.uptime = ([DateTime]::UtcNow - $o.LastBootUpTime.ToUniversalTime()).TotalSeconds
 $r.memory = @{total=([uint64]$o.TotalVisibleMemorySize * 1024); available=([uint64]$o.FreePhysicalMemory * 1024)}
} catch { Missing 'memory' $_; Missing 'uptime' $_ }
try {
 $c = Get-CimInstance Win32_PerfRawData_PerfOS_Processor -Filter "Name='_Total'"
 if ($null -eq $c -or $null -eq $c.Timestamp_Sys100NS -or $null -eq $c.PercentProcessorTime) { throw 'missing cpu counters' }
 $r.cpu = @{total=[uint64]$c.Timestamp_Sys100NS; busy=[uint64]([decimal]$c.Timestamp_Sys100NS - [decimal]$c.PercentProcessorTime)}
} catch { Missing 'cpu' $_ }
try {
 $r.disks = @(Get-CimInstance Win32_LogicalDisk -Filter 'DriveType=3' | Where-Object { $_.Size -gt 0 } | Select-Object -First 128 | ForEach-Object { if ($null -eq $_.FreeSpace) { $r.unavailable += 'disks' } else { @{name=$_.DeviceID; total=[uint64]$_.Size; available=[uint64]$_.FreeSpace} } })
} catch { Missing 'disks' $_ }
try {
 $r.network = @(Get-CimInstance Win32_PerfRawData_Tcpip_NetworkInterface | Select-Object -First 128 | ForEach-Object { if ($null -eq $_.BytesReceivedPerSec -or $null -eq $_.BytesSentPerSec) { $r.unavailable += 'network' } else { @{name=$_.Name; received=[uint64]$_.BytesReceivedPerSec; sent=[uint64]$_.BytesSentPerSec} } })
} catch { Missing 'network' $_ }
$r | ConvertTo-Json -Depth 5 -Compress
)";
    return kScript;
}

}  // namespace vorlinth_monitoring
