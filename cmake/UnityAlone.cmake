# Sources compiled on their own in a batched build: each keeps file-local names that another file
# of its batch uses too (the decoders' record-type alias T and byte reader b, window helpers of
# the same name; in the window tests, the constants a test file names for the message box's
# buttons or its fixture's nights), and they read best unqualified.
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
  tests/analysis/DetailViewTest.cpp
  tests/data/CardWindowTest.cpp
  tests/data/DocumentCommandsTest.cpp
  tests/data/FileCommandsTest.cpp
  tests/data/OneSaveTest.cpp
)

# Targets compiled file by file in a batched build: several of their files keep file-local
# helpers of the same name, and most bring a whole namespace into the file (using namespace), which
# in a batch would reach the files after them too.
set(PELORA_UNITY_OFF
  analysis_core_tests
  data_core_tests
  device_core_tests
)
