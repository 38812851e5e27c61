// The page's side of sharing a game: the system's share sheet when the
// browser has one (a .pgn file where files can be shared, else the text).
// Answers 0 when there is no share sheet, so that the game copies the text
// instead; a sheet that fails for another reason than the player closing it
// falls back to the clipboard.
mergeInto(LibraryManager.library, {
  chess_share_text: function (text, fileName) {
    var body = UTF8ToString(text);
    var name = UTF8ToString(fileName);
    if (typeof navigator === 'undefined' || !navigator.share) return 0;
    var data = {title: name, text: body};
    try {
      if (typeof File !== 'undefined' && navigator.canShare) {
        var file = new File([body], name, {type: 'application/x-chess-pgn'});
        if (navigator.canShare({files: [file]})) data = {title: name, files: [file]};
      }
    } catch (e) {
    }
    navigator.share(data).catch(function (err) {
      if (err && err.name === 'AbortError') return;
      if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(body).catch(function () {});
    });
    return 1;
  },
});
