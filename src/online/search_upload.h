#pragma once
// "Subir a LdA" and "Subir a eQSL" of the search window: one request per result row, the replies
// in the window's reply panel.
#include <QString>

namespace search_export {
class Form6;
}

namespace online {

// The counters of the last upload of each service.
struct UploadCounts {
  QString ldaLoaded = QStringLiteral("0"), ldaDuplicates = QStringLiteral("0");
  int eqslLoaded = 0, eqslDuplicates = 0;
  int unanswered = 0;    // requests of the last run that got no reply
  int serverErrors = 0;  // requests of the last run answered by the server's error page: not loaded
  bool stopRequested = false;
};
UploadCounts& Counts();

// Seconds an upload waits for each reply.
inline int UploadReplyTimeoutMs = 5000;

void UploadSearchToLda(search_export::Form6& form);
void UploadSearchToEqsl(search_export::Form6& form);
bool UploadRunning();
// Drops a running upload without writing anything more (between tests).
void ResetSearchUpload();

}  // namespace online
