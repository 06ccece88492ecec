// A finished game told in the core's few lines (the board, the day or the seed, the score, the
// best tile, the moves, the help and a small picture): copied to the clipboard, offered to the
// system's share sheet where there is one, and shown where the player asked, to copy by hand
// where the browser lets the page do neither. Nothing is sent anywhere by the page itself.
export async function share(text, { box, words, picture }) {
  picture.textContent = text;
  box.hidden = false;
  let said = 'Select the text below to copy it.';
  try {
    await navigator.clipboard.writeText(text);
    said = 'Copied to the clipboard:';
  } catch {
    // no clipboard here (an address that is not secure, or the permission refused)
  }
  words.textContent = said;
  if (navigator.share) {
    try {
      await navigator.share({ text });
    } catch {
      // the player closed the sheet, or it is not offered for text
    }
  }
  return said;
}
