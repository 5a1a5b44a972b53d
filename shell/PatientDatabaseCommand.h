#pragma once
// The main window's answers to the patient database window, and its command that opens it.
#include "patients/PatientsHost.h"

class TMainForm;

// Reads the window's texts, settings, captions, document and patient page as they are when the
// database window asks; a chosen record goes into the patient page.
PatientsHost patientsHost(TMainForm &f);
