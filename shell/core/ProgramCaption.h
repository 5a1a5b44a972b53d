#pragma once
#include <QString>

// The fixed product caption; no language changes it.
inline const QString kProgramCaption = QStringLiteral(" Pelora Soft K2 Compliance - 2008");
