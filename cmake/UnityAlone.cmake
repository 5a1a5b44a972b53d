# Sources compiled on their own in a batched build: each keeps file-local names that another file
# of its batch uses too (the decoders' record-type alias T and byte reader b, window helpers of
# the same name), and they read best unqualified. (No test file stands alone: one whose names or
# using-directives would meet another file's stands whole in a namespace named after it.)
# SeriesData and LargeBuffer are compiled once and archived into platform_core and platform_plot
# both (cmake/Pelora.cmake): each stays an archive member of its own.
set(PELORA_UNITY_ALONE
  analysis/core/UsageProfileBars.cpp
  data/CardWindow.cpp
  shell/DocumentFile.cpp
  data/QueryText.cpp
  data/core/BreathDecoder.cpp
  data/core/ComplianceDecoder.cpp
  data/core/DetailDecoder.cpp
  device/Download.cpp
  device/RemoteMaintenance.cpp
  device/RemotePorts.cpp
  patients/PatDBNewPatient.cpp
  patients/PatDBSearch.cpp
  platform/core/LargeBuffer.cpp
  platform/core/SeriesData.cpp
  reports/EmailRoad.cpp
  reports/PeloraSMTPDialogs.cpp
  reports/PeloraSMTPSend.cpp
  shell/Sett.cpp
  therapy/RemoteOnlineView.cpp
  therapy/RemoteSettings.cpp
)

# Targets compiled file by file in a batched build.
set(PELORA_UNITY_OFF)
