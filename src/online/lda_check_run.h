#pragma once
// The run of "Subir y Chequear Confirmaciones": one request per chosen QSO of the log book in use,
// each reply's meaning written to the QSO's LdA state, progress lines in the analysis window's list.
namespace online {

// Seconds a request waits for its reply before the run ends for lack of connection.
inline int LdaCheckReplyTimeoutMs = 15000;

// The whole command (the main window's hidden menu entry).
void UploadAndCheckLda();
bool LdaCheckRunning();
// Drops a run under way without writing anything more (between tests).
void ResetLdaCheck();

}  // namespace online
