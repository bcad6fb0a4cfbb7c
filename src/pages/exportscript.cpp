// The page's own script as lines; see exportscript.h.
#include "exportscript.h"

#include <QStringList>

namespace Pages::ExportScript {

namespace {

// Every line of the script is joined with CR LF; headTail ends with one trailing CR LF and body
// ends with none.
const QLatin1String kCrLf("\r\n");

// From the line after the style element to the end of the resizing script.
const QString kHeadTail[] = {
    QStringLiteral(R"~(    <script type="text/javascript">)~"),
    QStringLiteral(R"~(function loopThroughTable(id) {)~"),
    QStringLiteral(R"~(   rows=document.getElementById(id).getElementsByTagName("TR");)~"),
    QStringLiteral(R"~(   for (var j=0; j<rows.length; j++)  {)~"),
    QStringLiteral(R"~(   rows[j].style.display="inline";)~"),
    QStringLiteral(R"~(    rows[j].style.height="auto";)~"),
    QStringLiteral(R"~(    })~"),
    QStringLiteral(R"~(   })~"),
    QStringLiteral(R"~(function resize(){)~"),
    QStringLiteral(R"~( resizeElementHeight(document.getElementById("frame1"));)~"),
    QStringLiteral(R"~( resizeElementHeight(document.getElementById("leftcolumn"));)~"),
    QStringLiteral(R"~( resizeElementHeight(document.getElementById("rightcolumn"));)~"),
    QStringLiteral(R"~(})~"),
    QStringLiteral(R"~(function resizeElementHeight(element) {)~"),
    QStringLiteral(R"~(  var height = 0;)~"),
    QStringLiteral(R"~(  var body = window.document.body;)~"),
    QStringLiteral(R"~(if (window.innerHeight) {)~"),
    QStringLiteral(R"~(      height = window.innerHeight;)~"),
    QStringLiteral(R"~(  } else if (body.parentElement.clientHeight) {)~"),
    QStringLiteral(R"~(      height = body.parentElement.clientHeight;)~"),
    QStringLiteral(R"~(  } else if (body && body.clientHeight) {)~"),
    QStringLiteral(R"~(      height = body.clientHeight;)~"),
    QStringLiteral(R"~(  })~"),
    QStringLiteral(R"~(  element.style.height = ((height - element.offsetTop - 106) + "px");)~"),
    QStringLiteral(R"~(})~"),
};

// Lines of the viewer layout; the quick layout leaves some out or writes them differently.
const QString kBody[] = {
    /* 026 */ QStringLiteral(R"~(var SlideShowIntervalId = 0;)~"),
    /* 027 */ QStringLiteral(R"~(var current = 0;)~"),
    /* 028 */ QStringLiteral(R"~(function loadPhoto(ielement){)~"),
    /* 029 */ QStringLiteral(R"~(if (document.getElementById("rightcolumn").style.display == 'none'))~"),
    /* 030 */ QStringLiteral(R"~(  { document.getElementById("rightcolumn").style.display = 'block'; )~"),
    /* 031 */ QStringLiteral(R"~(     document.getElementById("leftcolumn").style.width = "200px";  )~"),
    /* 032 */ QStringLiteral(R"~(     for (var i = 0; i < ArrMain.length; i++) {)~"),
    /* 033 */ QStringLiteral(R"~(        document.getElementById("LeftPhotoId" + i).style.borderWidth = "0";)~"),
    /* 034 */ QStringLiteral(R"~(     })~"),
    /* 035 */ QStringLiteral(R"~(     document.getElementById("LeftPhotoId" + current).style.border = "solid";)~"),
    /* 036 */
    QStringLiteral(R"~(     document.getElementById("LeftPhotoId" + current).style.borderColor = "#bdc7d8";)~"),
    /* 037 */ QStringLiteral(R"~(     document.getElementById("LeftPhotoId" + current).style.borderWidth = "2";)~"),
    /* 038 */ QStringLiteral(R"~(  })~"),
    /* 039 */ QStringLiteral(R"~(var sHTML;)~"),
    /* 040 */ QStringLiteral(R"~(current = ielement;)~"),
    /* 041 */ QStringLiteral(R"~(var iPrev = (ielement-1);)~"),
    /* 042 */ QStringLiteral(R"~(var iNext = (ielement+1);)~"),
    /* 043 */ QStringLiteral(R"~(if (current==0) {)~"),
    /* 044 */
    QStringLiteral(
        R"~(sHTML = "<div style=\"background-color:#F2F2F2; text-align: left;vertical-align: middle; line-height: 30px; font-size: 14px;\">Previous . <a onclick=\"javascript:loadPhoto(1)\">Next</a> . <a href=\'" + ArrMain[current][2] + "\' target='_blank'>Show on Facebook</a> </div>";)~"),
    /* 045 */ QStringLiteral(R"~(}else if (current==@Last@) {)~"),
    /* 046 */
    QStringLiteral(
        R"~(sHTML = "<div style=\"background-color:#F2F2F2; text-align: left;vertical-align: middle; line-height: 30px; font-size: 14px;\"><a onclick=\"javascript:loadPhoto(@LastMinus1@)\" >Previous</a> . Next . <a href=\'" + ArrMain[current][2] + "\' target='_blank'>Show on Facebook</a>  </div>";)~"),
    /* 047 */ QStringLiteral(R"~(} )~"),
    /* 048 */ QStringLiteral(R"~(else {)~"),
    /* 049 */
    QStringLiteral(
        R"~(sHTML = "<div style=\"background-color:#F2F2F2; text-align: left;vertical-align: middle; line-height: 30px; font-size: 14px;\"><a onclick=\"javascript:loadPhoto(" + (iPrev) + ")\" >Previous</a> . <a onclick=\"javascript:loadPhoto(" + iNext +  ")\">Next</a> . <a href=\'" + ArrMain[current][2] + "\' target='_blank'>Show on Facebook</a> </div>";)~"),
    /* 050 */ QStringLiteral(R"~(})~"),
    /* 051 */
    QStringLiteral(
        R"~(sHTML= sHTML + '<img src=\"' + ArrMain[current][0] + '\" />' + "<br/>" + textToHtml(document.getElementById("Photo" + current).alt) + "<br>" + textToHtml(ArrMain[current][1]);)~"),
    /* 052 */ QStringLiteral(R"~(document.getElementById("rightcolumn").innerHTML = sHTML;)~"),
    /* 053 */ QStringLiteral(R"~(  for (var i = 0; i < ArrMain.length; i++) {)~"),
    /* 054 */ QStringLiteral(R"~(     document.getElementById("LeftPhotoId" + i).style.borderWidth = "0";)~"),
    /* 055 */ QStringLiteral(R"~(     })~"),
    /* 056 */ QStringLiteral(R"~(     document.getElementById("LeftPhotoId" + ielement).style.border = "solid";)~"),
    /* 057 */
    QStringLiteral(R"~(     document.getElementById("LeftPhotoId" + ielement).style.borderColor = "#bdc7d8";)~"),
    /* 058 */ QStringLiteral(R"~(     document.getElementById("LeftPhotoId" + ielement).style.borderWidth = "2";)~"),
    /* 059 */ QStringLiteral(R"~(     document.getElementById("LeftPhotoId" + current).scrollIntoView(true);)~"),
    /* 060 */ QStringLiteral(R"~(     document.getElementById("leftcolumn").scrollIntoView(true); })~"),
    /* 061 */ QStringLiteral(R"~(   function fshare(url,scaption) {)~"),
    /* 062 */
    QStringLiteral(
        R"~(  window.open("@FacebookSite@/sharer/sharer.php?u=" + encodeURIComponent(url) + "&t=" + encodeURIComponent(scaption)); })~"),
    /* 063 */ QStringLiteral(R"~(function StartTimer() {)~"),
    /* 064 */
    QStringLiteral(
        R"~(sHTML = "<div style=\"background-color:#F2F2F2; text-align: left;vertical-align: middle; line-height: 30px; font-size: 14px;\">Previous . Next </div>";)~"),
    /* 065 */ QStringLiteral(R"~(document.getElementById("rightcolumn").innerHTML = sHTML;)~"),
    /* 066 */
    QStringLiteral(
        R"~(sHTML= sHTML + '<img src=\"' + ArrMain[current][0] + '\" />' + "<br/>" + textToHtml(document.getElementById("Photo" + current).alt) + "<br>" + textToHtml(ArrMain[current][1]);)~"),
    /* 067 */ QStringLiteral(R"~(document.getElementById("rightcolumn").innerHTML = sHTML;)~"),
    /* 068 */ QStringLiteral(R"~(SlideShowIntervalId = setInterval ("SlideShow()", 1000 );)~"),
    /* 069 */ QStringLiteral(R"~(})~"),
    /* 070 */ QStringLiteral(R"~(function SlideShow() {)~"),
    /* 071 */ QStringLiteral(R"~(if(current==@Last@){)~"),
    /* 072 */ QStringLiteral(R"~(SSloadPhoto(0);)~"),
    /* 073 */ QStringLiteral(R"~(})~"),
    /* 074 */ QStringLiteral(R"~(else{)~"),
    /* 075 */ QStringLiteral(R"~(SSloadPhoto(current + 1);)~"),
    /* 076 */ QStringLiteral(R"~(} )~"),
    /* 077 */ QStringLiteral(R"~(})~"),
    /* 078 */ QStringLiteral(R"~(function StopTimer() {)~"),
    /* 079 */ QStringLiteral(R"~(clearInterval(SlideShowIntervalId);)~"),
    /* 080 */ QStringLiteral(R"~(loadPhoto(current); )~"),
    /* 081 */ QStringLiteral(R"~(})~"),
    /* 082 */ QStringLiteral(R"~(function SSloadPhoto(ielement){)~"),
    /* 083 */ QStringLiteral(R"~(var sHTML;)~"),
    /* 084 */ QStringLiteral(R"~(current = ielement;)~"),
    /* 085 */
    QStringLiteral(
        R"~(sHTML = "<div style=\"background-color:#F2F2F2; text-align: left;vertical-align: middle; line-height: 30px; font-size: 14px;\">Previous . Next </div>";)~"),
    /* 086 */
    QStringLiteral(
        R"~(sHTML= sHTML + '<img src=\"' + ArrMain[current][0] + '\" />' + "<br/>" + textToHtml(document.getElementById("Photo" + current).alt) + "<br>" + textToHtml(ArrMain[current][1]);)~"),
    /* 087 */ QStringLiteral(R"~(document.getElementById("rightcolumn").innerHTML = sHTML;)~"),
    /* 088 */ QStringLiteral(R"~(})~"),
    /* 089 */ QStringLiteral(R"~(function StartTimer() {)~"),
    /* 090 */ QStringLiteral(R"~(SSloadPhoto(current);)~"),
    /* 091 */ QStringLiteral(R"~(SlideShowIntervalId = setInterval ("SlideShow()", 4000 );)~"),
    /* 092 */ QStringLiteral(R"~(})~"),
};

// After line 092, in both layouts: the navigation strip gets a control that starts and stops the
// slideshow, its address-less links become reachable from the keyboard, and the keys Left and
// Right step while Space starts and stops. The template's own functions stay as they are: loadPhoto
// and SSloadPhoto, which rebuild the strip, are wrapped so that each new strip gets the control.
// Nothing starts on its own (a reader who prefers reduced motion is never shown moving photos
// unasked).
const QString kSlideShowControl[] = {
    QStringLiteral(R"~(var SlideShowRunning = false;)~"),
    QStringLiteral(
        R"~(function SlideShowToggle() { if (SlideShowRunning) { SlideShowRunning = false; StopTimer(); } else { SlideShowRunning = true; StartTimer(); } })~"),
    QStringLiteral(R"~(function SlideShowStrip() {)~"),
    QStringLiteral(R"~(  var strip = document.getElementById("rightcolumn").firstElementChild;)~"),
    QStringLiteral(R"~(  if (!strip || strip.tagName != "DIV" || ArrMain.length < 2) return;)~"),
    QStringLiteral(R"~(  var links = strip.getElementsByTagName("a");)~"),
    QStringLiteral(
        R"~(  for (var i = 0; i < links.length; i++) { if (!links[i].hasAttribute("href")) { links[i].tabIndex = 0; links[i].setAttribute("role", "button"); } })~"),
    QStringLiteral(R"~(  var control = document.createElement("a");)~"),
    QStringLiteral(
        R"~(  control.id = "SlideShowControl"; control.tabIndex = 0; control.setAttribute("role", "button"); control.setAttribute("aria-pressed", SlideShowRunning ? "true" : "false");)~"),
    QStringLiteral(R"~(  control.textContent = SlideShowRunning ? "Stop Slideshow" : "Start Slideshow";)~"),
    QStringLiteral(R"~(  control.onclick = SlideShowToggle;)~"),
    QStringLiteral(R"~(  strip.appendChild(document.createTextNode(" . ")); strip.appendChild(control);)~"),
    QStringLiteral(R"~(  return control;)~"),
    QStringLiteral(R"~(})~"),
    QStringLiteral(
        R"~(function SlideShowKeepStrip(show) { return function (ielement) { var focused = document.activeElement && document.activeElement.id == "SlideShowControl"; show(ielement); var control = SlideShowStrip(); if (focused && control) control.focus(); }; })~"),
    QStringLiteral(R"~(loadPhoto = SlideShowKeepStrip(loadPhoto);)~"),
    QStringLiteral(R"~(SSloadPhoto = SlideShowKeepStrip(SSloadPhoto);)~"),
    QStringLiteral(R"~(document.addEventListener("DOMContentLoaded", function () { SlideShowStrip(); });)~"),
    QStringLiteral(R"~(document.addEventListener("keydown", function (e) {)~"),
    QStringLiteral(R"~(  var t = e.target;)~"),
    QStringLiteral(
        R"~(  if (e.altKey || e.ctrlKey || e.metaKey || ArrMain.length < 2 || (t && (t.tagName == "INPUT" || t.tagName == "TEXTAREA" || t.isContentEditable))) return;)~"),
    QStringLiteral(R"~(  if (e.key == "ArrowLeft" || e.key == "ArrowRight") {)~"),
    QStringLiteral(R"~(    var step = current + (e.key == "ArrowRight" ? 1 : -1);)~"),
    QStringLiteral(R"~(    if (step < 0 || step > ArrMain.length - 1) return;)~"),
    QStringLiteral(R"~(    if (SlideShowRunning) { SlideShowRunning = false; clearInterval(SlideShowIntervalId); })~"),
    QStringLiteral(R"~(    loadPhoto(step); e.preventDefault();)~"),
    QStringLiteral(R"~(  } else if (e.key == " ") { SlideShowToggle(); e.preventDefault(); })~"),
    QStringLiteral(
        R"~(  else if (e.key == "Enter" && t && t.getAttribute && t.getAttribute("role") == "button") { t.click(); e.preventDefault(); })~"),
    QStringLiteral(R"~(});)~"),
};

// Shows text from the service as text: the script puts captions into markup, so they are escaped
// first, and their line breaks become line breaks.
const QString kTextToHtml = QStringLiteral(
    R"~(function textToHtml(s) { return String(s).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;").replace(/'/g, "&#39;").replace(/\r\n|\r|\n/g, "<br/>"); })~");

// Line 044 for a page of one photo: there is no other photo to go to.
const QString kOnlyPhotoBar = QStringLiteral(
    R"~(sHTML = "<div style=\"background-color:#F2F2F2; text-align: left;vertical-align: middle; line-height: 30px; font-size: 14px;\">Previous . Next . <a href=\'" + ArrMain[current][2] + "\' target='_blank'>Show on Facebook</a> </div>";)~");

// Maps the template's own line labels (026 to 092) to array indexes, so line(26) is kBody[0] and
// line(92) is kBody[66]; callers pass only labels in that range.
const QString &line(int number)
{
    return kBody[number - 26];
}

} // namespace

// Copies the resizing script. Only the quick layout changes it, and only in one line. The result
// is joined by CR LF and ends with one more CR LF, so the next part of the page starts on its own
// line.
QString headTail(bool quick)
{
    QStringList lines;
    for (const QString &text : kHeadTail)
        lines.append(text);
    // Index 23 is the line that sets element.style.height. In the quick layout each column is left
    // 6px taller. For example, with a window 800px high and offsetTop 50, the height is 644px in
    // the viewer layout and 650px in the quick layout.
    if (quick)
        lines[23].replace(QLatin1String("- 106)"), QLatin1String("- 100)"));
    return lines.join(kCrLf) + kCrLf;
}

// Assembles the script body from the template lines in a fixed order. Each label is written once,
// except that the quick layout leaves out some of them. The last photo's index and the share site
// are filled in only after the lines are joined.
QString body(const Values &values)
{
    QStringList lines;
    lines.reserve(70);
    // textToHtml is written before loadPhoto. The template lines then pass the thumbnail's alt
    // text and ArrMain[current][1] through it, so service text is escaped before it goes into
    // innerHTML.
    lines << line(26) << line(27) << kTextToHtml << line(28);
    if (!values.quick) {
        for (int n = 29; n <= 38; ++n)
            lines << line(n);
    }
    for (int n = 39; n <= 43; ++n)
        lines << line(n);
    QString first = values.last <= 0 ? kOnlyPhotoBar : line(44);
    QString toLast = line(46);
    QString middle = line(49);
    // The quick layout differs from the viewer layout only in spacing around the Show on Facebook
    // link.
    if (values.quick) {
        // This also applies to kOnlyPhotoBar. In both texts only the Show on Facebook anchor
        // starts with "<a href=", since the other anchors start with onclick.
        first.replace(QLatin1String("<a href="), QLatin1String("<a  href="));
        toLast.replace(QLatin1String("Show on Facebook</a>  </div>\";"),
                       QLatin1String("Show on Facebook</a></div>\";"));
        middle.replace(QLatin1String("Show on Facebook</a> </div>\";"), QLatin1String("Show on Facebook</a></div>\";"));
    }
    lines << first << line(45) << toLast << line(47) << line(48) << middle << line(50);
    // In the quick layout this adds an empty line between the Previous/Next chain and the image
    // lines.
    if (values.quick)
        lines << QString();
    for (int n = 51; n <= 58; ++n)
        lines << line(n);
    if (values.quick)
        lines << QStringLiteral("}");
    else
        lines << line(59) << line(60);
    for (int n = 61; n <= 92; ++n)
        lines << line(n);
    for (const QString &text : kSlideShowControl)
        lines << text;

    // Placeholders are replaced in the joined text, so each occurrence on any line is filled in.
    QString text = lines.join(kCrLf);
    // For five photos, last is 4: the last photo's Previous calls loadPhoto(3), and SlideShow goes
    // back to photo 0 when current is 4.
    text.replace(QLatin1String("@LastMinus1@"), QString::number(values.last - 1));
    text.replace(QLatin1String("@Last@"), QString::number(values.last));
    // webSiteJs goes into the double-quoted string of fshare as given. The share address is that
    // site followed by /sharer/sharer.php, and the page URI-encodes the photo address and caption
    // before adding them.
    text.replace(QLatin1String("@FacebookSite@"), values.webSiteJs);
    return text;
}

} // namespace Pages::ExportScript
