// The exported page against its template lines: both layouts and every variant (profile or not,
// one, two or more photos, This Page, All, Selected, captions on and off), then the escaping of
// service text in each place it lands, and rows that lack a field.
#include "pages/exportpage.h"

#include <QList>
#include <QMap>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

using namespace Pages;

// One line of the expected page. The label gives its place among the template's lines, with "+"
// marking lines the page adds beside them. The text still holds its «Name» placeholders.
struct Line
{
    // Found by indexOf, so each label must be unique within a page. The variant helpers edit lines
    // by label rather than by position, so their edits stay correct after other lines are removed
    // or inserted.
    const char *label;
    // Holds no CR LF of its own. A placeholder whose value carries CR LF (the CSS, the script
    // entries, the table lines) is split into several lines by expectedLines.
    QString text;
};

// The page of the viewer layout with the profile picture and more than one photo, one entry per
// line of the file. "027+" is the script's text escape, which the page has beside the template's
// own lines; lines 051, 066 and 086 show captions through it and line 062 encodes the share link's
// parts. "092+1" to "092+29" are the slideshow control beside the template's lines: the strip's
// link that starts and stops the slideshow, the strip's links reachable from the keyboard, and the
// keys Left, Right and Space.
const QList<Line>
    kViewerPage =
        {
            {"001", QStringLiteral(
                        R"~(<html><head><style type="text/css">«CSS»</style>    <script type="text/javascript">)~")},
            {"002", QStringLiteral(R"~(function loopThroughTable(id) {)~")},
            {"003", QStringLiteral(R"~(   rows=document.getElementById(id).getElementsByTagName("TR");)~")},
            {"004", QStringLiteral(R"~(   for (var j=0; j<rows.length; j++)  {)~")},
            {"005", QStringLiteral(R"~(   rows[j].style.display="inline";)~")},
            {"006", QStringLiteral(R"~(    rows[j].style.height="auto";)~")},
            {"007", QStringLiteral(R"~(    })~")},
            {"008", QStringLiteral(R"~(   })~")},
            {"009", QStringLiteral(R"~(function resize(){)~")},
            {"010", QStringLiteral(R"~( resizeElementHeight(document.getElementById("frame1"));)~")},
            {"011", QStringLiteral(R"~( resizeElementHeight(document.getElementById("leftcolumn"));)~")},
            {"012", QStringLiteral(R"~( resizeElementHeight(document.getElementById("rightcolumn"));)~")},
            {"013", QStringLiteral(R"~(})~")},
            {"014", QStringLiteral(R"~(function resizeElementHeight(element) {)~")},
            {"015", QStringLiteral(R"~(  var height = 0;)~")},
            {"016", QStringLiteral(R"~(  var body = window.document.body;)~")},
            {"017", QStringLiteral(R"~(if (window.innerHeight) {)~")},
            {"018", QStringLiteral(R"~(      height = window.innerHeight;)~")},
            {"019", QStringLiteral(R"~(  } else if (body.parentElement.clientHeight) {)~")},
            {"020", QStringLiteral(R"~(      height = body.parentElement.clientHeight;)~")},
            {"021", QStringLiteral(R"~(  } else if (body && body.clientHeight) {)~")},
            {"022", QStringLiteral(R"~(      height = body.clientHeight;)~")},
            {"023", QStringLiteral(R"~(  })~")},
            {"024", QStringLiteral(R"~(  element.style.height = ((height - element.offsetTop - 106) + "px");)~")},
            {"025", QStringLiteral(R"~(})~")},
            {"026", QStringLiteral(R"~(var SlideShowIntervalId = 0;)~")},
            {"027", QStringLiteral(R"~(var current = 0;)~")},
            {"027+",
             QStringLiteral(
                 R"~(function textToHtml(s) { return String(s).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;").replace(/'/g, "&#39;").replace(/\r\n|\r|\n/g, "<br/>"); })~")},
            {"028", QStringLiteral(R"~(function loadPhoto(ielement){)~")},
            {"029", QStringLiteral(R"~(if (document.getElementById("rightcolumn").style.display == 'none'))~")},
            {"030", QStringLiteral(R"~(  { document.getElementById("rightcolumn").style.display = 'block'; )~")},
            {"031", QStringLiteral(R"~(     document.getElementById("leftcolumn").style.width = "200px";  )~")},
            {"032", QStringLiteral(R"~(     for (var i = 0; i < ArrMain.length; i++) {)~")},
            {"033", QStringLiteral(R"~(        document.getElementById("LeftPhotoId" + i).style.borderWidth = "0";)~")},
            {"034", QStringLiteral(R"~(     })~")},
            {"035",
             QStringLiteral(R"~(     document.getElementById("LeftPhotoId" + current).style.border = "solid";)~")},
            {"036", QStringLiteral(
                        R"~(     document.getElementById("LeftPhotoId" + current).style.borderColor = "#bdc7d8";)~")},
            {"037",
             QStringLiteral(R"~(     document.getElementById("LeftPhotoId" + current).style.borderWidth = "2";)~")},
            {"038", QStringLiteral(R"~(  })~")},
            {"039", QStringLiteral(R"~(var sHTML;)~")},
            {"040", QStringLiteral(R"~(current = ielement;)~")},
            {"041", QStringLiteral(R"~(var iPrev = (ielement-1);)~")},
            {"042", QStringLiteral(R"~(var iNext = (ielement+1);)~")},
            {"043", QStringLiteral(R"~(if (current==0) {)~")},
            {"044",
             QStringLiteral(
                 R"~(sHTML = "<div style=\"background-color:#F2F2F2; text-align: left;vertical-align: middle; line-height: 30px; font-size: 14px;\">Previous . <a onclick=\"javascript:loadPhoto(1)\">Next</a> . <a href=\'" + ArrMain[current][2] + "\' target='_blank'>Show on Facebook</a> </div>";)~")},
            {"045", QStringLiteral(R"~(}else if (current==«Last») {)~")},
            {"046",
             QStringLiteral(
                 R"~(sHTML = "<div style=\"background-color:#F2F2F2; text-align: left;vertical-align: middle; line-height: 30px; font-size: 14px;\"><a onclick=\"javascript:loadPhoto(«LastMinus1»)\" >Previous</a> . Next . <a href=\'" + ArrMain[current][2] + "\' target='_blank'>Show on Facebook</a>  </div>";)~")},
            {"047", QStringLiteral(R"~(} )~")},
            {"048", QStringLiteral(R"~(else {)~")},
            {"049",
             QStringLiteral(
                 R"~(sHTML = "<div style=\"background-color:#F2F2F2; text-align: left;vertical-align: middle; line-height: 30px; font-size: 14px;\"><a onclick=\"javascript:loadPhoto(" + (iPrev) + ")\" >Previous</a> . <a onclick=\"javascript:loadPhoto(" + iNext +  ")\">Next</a> . <a href=\'" + ArrMain[current][2] + "\' target='_blank'>Show on Facebook</a> </div>";)~")},
            {"050", QStringLiteral(R"~(})~")},
            {"051",
             QStringLiteral(
                 R"~(sHTML= sHTML + '<img src=\"' + ArrMain[current][0] + '\" />' + "<br/>" + textToHtml(document.getElementById("Photo" + current).alt) + "<br>" + textToHtml(ArrMain[current][1]);)~")},
            {"052", QStringLiteral(R"~(document.getElementById("rightcolumn").innerHTML = sHTML;)~")},
            {"053", QStringLiteral(R"~(  for (var i = 0; i < ArrMain.length; i++) {)~")},
            {"054", QStringLiteral(R"~(     document.getElementById("LeftPhotoId" + i).style.borderWidth = "0";)~")},
            {"055", QStringLiteral(R"~(     })~")},
            {"056",
             QStringLiteral(R"~(     document.getElementById("LeftPhotoId" + ielement).style.border = "solid";)~")},
            {"057", QStringLiteral(
                        R"~(     document.getElementById("LeftPhotoId" + ielement).style.borderColor = "#bdc7d8";)~")},
            {"058",
             QStringLiteral(R"~(     document.getElementById("LeftPhotoId" + ielement).style.borderWidth = "2";)~")},
            {"059", QStringLiteral(R"~(     document.getElementById("LeftPhotoId" + current).scrollIntoView(true);)~")},
            {"060", QStringLiteral(R"~(     document.getElementById("leftcolumn").scrollIntoView(true); })~")},
            {"061", QStringLiteral(R"~(   function fshare(url,scaption) {)~")},
            {"062",
             QStringLiteral(
                 R"~(  window.open("«FacebookSite»/sharer/sharer.php?u=" + encodeURIComponent(url) + "&t=" + encodeURIComponent(scaption)); })~")},
            {"063", QStringLiteral(R"~(function StartTimer() {)~")},
            {"064",
             QStringLiteral(
                 R"~(sHTML = "<div style=\"background-color:#F2F2F2; text-align: left;vertical-align: middle; line-height: 30px; font-size: 14px;\">Previous . Next </div>";)~")},
            {"065", QStringLiteral(R"~(document.getElementById("rightcolumn").innerHTML = sHTML;)~")},
            {"066",
             QStringLiteral(
                 R"~(sHTML= sHTML + '<img src=\"' + ArrMain[current][0] + '\" />' + "<br/>" + textToHtml(document.getElementById("Photo" + current).alt) + "<br>" + textToHtml(ArrMain[current][1]);)~")},
            {"067", QStringLiteral(R"~(document.getElementById("rightcolumn").innerHTML = sHTML;)~")},
            {"068", QStringLiteral(R"~(SlideShowIntervalId = setInterval ("SlideShow()", 1000 );)~")},
            {"069", QStringLiteral(R"~(})~")},
            {"070", QStringLiteral(R"~(function SlideShow() {)~")},
            {"071", QStringLiteral(R"~(if(current==«Last»){)~")},
            {"072", QStringLiteral(R"~(SSloadPhoto(0);)~")},
            {"073", QStringLiteral(R"~(})~")},
            {"074", QStringLiteral(R"~(else{)~")},
            {"075", QStringLiteral(R"~(SSloadPhoto(current + 1);)~")},
            {"076", QStringLiteral(R"~(} )~")},
            {"077", QStringLiteral(R"~(})~")},
            {"078", QStringLiteral(R"~(function StopTimer() {)~")},
            {"079", QStringLiteral(R"~(clearInterval(SlideShowIntervalId);)~")},
            {"080", QStringLiteral(R"~(loadPhoto(current); )~")},
            {"081", QStringLiteral(R"~(})~")},
            {"082", QStringLiteral(R"~(function SSloadPhoto(ielement){)~")},
            {"083", QStringLiteral(R"~(var sHTML;)~")},
            {"084", QStringLiteral(R"~(current = ielement;)~")},
            {"085",
             QStringLiteral(
                 R"~(sHTML = "<div style=\"background-color:#F2F2F2; text-align: left;vertical-align: middle; line-height: 30px; font-size: 14px;\">Previous . Next </div>";)~")},
            {"086",
             QStringLiteral(
                 R"~(sHTML= sHTML + '<img src=\"' + ArrMain[current][0] + '\" />' + "<br/>" + textToHtml(document.getElementById("Photo" + current).alt) + "<br>" + textToHtml(ArrMain[current][1]);)~")},
            {"087", QStringLiteral(R"~(document.getElementById("rightcolumn").innerHTML = sHTML;)~")},
            {"088", QStringLiteral(R"~(})~")},
            {"089", QStringLiteral(R"~(function StartTimer() {)~")},
            {"090", QStringLiteral(R"~(SSloadPhoto(current);)~")},
            {"091", QStringLiteral(R"~(SlideShowIntervalId = setInterval ("SlideShow()", 4000 );)~")},
            {"092", QStringLiteral(R"~(})~")},
            {"092+1", QStringLiteral(R"~(var SlideShowRunning = false;)~")},
            {"092+2",
             QStringLiteral(
                 R"~(function SlideShowToggle() { if (SlideShowRunning) { SlideShowRunning = false; StopTimer(); } else { SlideShowRunning = true; StartTimer(); } })~")},
            {"092+3", QStringLiteral(R"~(function SlideShowStrip() {)~")},
            {"092+4", QStringLiteral(R"~(  var strip = document.getElementById("rightcolumn").firstElementChild;)~")},
            {"092+5", QStringLiteral(R"~(  if (!strip || strip.tagName != "DIV" || ArrMain.length < 2) return;)~")},
            {"092+6", QStringLiteral(R"~(  var links = strip.getElementsByTagName("a");)~")},
            {"092+7",
             QStringLiteral(
                 R"~(  for (var i = 0; i < links.length; i++) { if (!links[i].hasAttribute("href")) { links[i].tabIndex = 0; links[i].setAttribute("role", "button"); } })~")},
            {"092+8", QStringLiteral(R"~(  var control = document.createElement("a");)~")},
            {"092+9",
             QStringLiteral(
                 R"~(  control.id = "SlideShowControl"; control.tabIndex = 0; control.setAttribute("role", "button"); control.setAttribute("aria-pressed", SlideShowRunning ? "true" : "false");)~")},
            {"092+10",
             QStringLiteral(R"~(  control.textContent = SlideShowRunning ? "Stop Slideshow" : "Start Slideshow";)~")},
            {"092+11", QStringLiteral(R"~(  control.onclick = SlideShowToggle;)~")},
            {"092+12",
             QStringLiteral(R"~(  strip.appendChild(document.createTextNode(" . ")); strip.appendChild(control);)~")},
            {"092+13", QStringLiteral(R"~(  return control;)~")},
            {"092+14", QStringLiteral(R"~(})~")},
            {"092+15",
             QStringLiteral(
                 R"~(function SlideShowKeepStrip(show) { return function (ielement) { var focused = document.activeElement && document.activeElement.id == "SlideShowControl"; show(ielement); var control = SlideShowStrip(); if (focused && control) control.focus(); }; })~")},
            {"092+16", QStringLiteral(R"~(loadPhoto = SlideShowKeepStrip(loadPhoto);)~")},
            {"092+17", QStringLiteral(R"~(SSloadPhoto = SlideShowKeepStrip(SSloadPhoto);)~")},
            {"092+18",
             QStringLiteral(R"~(document.addEventListener("DOMContentLoaded", function () { SlideShowStrip(); });)~")},
            {"092+19", QStringLiteral(R"~(document.addEventListener("keydown", function (e) {)~")},
            {"092+20", QStringLiteral(R"~(  var t = e.target;)~")},
            {"092+21",
             QStringLiteral(
                 R"~(  if (e.altKey || e.ctrlKey || e.metaKey || ArrMain.length < 2 || (t && (t.tagName == "INPUT" || t.tagName == "TEXTAREA" || t.isContentEditable))) return;)~")},
            {"092+22", QStringLiteral(R"~(  if (e.key == "ArrowLeft" || e.key == "ArrowRight") {)~")},
            {"092+23", QStringLiteral(R"~(    var step = current + (e.key == "ArrowRight" ? 1 : -1);)~")},
            {"092+24", QStringLiteral(R"~(    if (step < 0 || step > ArrMain.length - 1) return;)~")},
            {"092+25",
             QStringLiteral(
                 R"~(    if (SlideShowRunning) { SlideShowRunning = false; clearInterval(SlideShowIntervalId); })~")},
            {"092+26", QStringLiteral(R"~(    loadPhoto(step); e.preventDefault();)~")},
            {"092+27", QStringLiteral(R"~(  } else if (e.key == " ") { SlideShowToggle(); e.preventDefault(); })~")},
            {"092+28",
             QStringLiteral(
                 R"~(  else if (e.key == "Enter" && t && t.getAttribute && t.getAttribute("role") == "button") { t.click(); e.preventDefault(); })~")},
            {"092+29", QStringLiteral(R"~(});)~")},
            {"093", QStringLiteral(R"~(«ScriptEntries»)~")},
            {"094", QStringLiteral(R"~()~")},
            {"095", QStringLiteral(R"~(var ArrMain = [];)~")},
            {"096", QStringLiteral(R"~(«ArrMainLines»)~")},
            {"097", QStringLiteral(R"~()~")},
            {"098",
             QStringLiteral(
                 R"~(</script></head><body onload="resize()" style="height: 100%; overflow:hidden;" onresize="resize()"><form action=""><div id="upperframe" style="width: 100%; text-align: «HeaderAlign»; padding-bottom: 2px; background-color: «HeaderBack»; vertical-align: middle; margin-bottom:0px; "><div style="height:5px; display:block">)~")},
            {"099",
             QStringLiteral(
                 R"~(<span style="float: none; overflow: visible; position: absolute; top: 10px; left: 5px; height: 54px; width: 74px; margin-top: 0px; text-align:left;">)~")},
            {"100",
             QStringLiteral(
                 R"~(<a style="padding-top:10px; padding-left:5px; color: #fff" target="_blank" href="«FacebookSite»/profile.php?id=«FacebookID»"><img src="«PictureURL»"/></a></span>)~")},
            {"101", QStringLiteral(R"~(</div>)~")},
            {"102",
             QStringLiteral(
                 R"~(<div style="height:5px; display:block"></div><span style="padding-left:5px; color: «HeaderFore»; font-size: «HeaderFont1»; font-weight: normal; ">«Line1»</span> <br /><span style="width: 100%; display:inline-block; padding-left:5px; color: «HeaderFore»; font-size: «HeaderFont2»">«Line2» - Best viewed with I.E. 7 and above</span><div class="clear" style="height: 5px; border-bottom:#bdc7d8 2px solid;" align="right"><span style="width: 100%; display: inline-block; color: #808080; font-size: 12px"> </span> </div></div>    <div id="frame1" style="vertical-align: top; background-color: #ffffff;"><input id="Hidden1" type="hidden" />        <div id="leftcolumn" style="vertical-align: top; overflow: auto; padding-left:10px; padding-right:10px;">)~")},
            {"103", QStringLiteral(R"~(«LeftColumn» </div> )~")},
            {"104",
             QStringLiteral(
                 R"~(         <div id="rightcolumn" style="text-align:left; overflow: auto;"><div style="background-color:#F2F2F2; text-align: left;vertical-align: middle; line-height: 30px; font-size: 14px;">Previous . <a onclick="javascript:loadPhoto(1)">Next</a> . <a href="«FirstLink»" target='_blank'>Show on Facebook</a></div>)~")},
            {"105", QStringLiteral(R"~(«FirstRight»)~")},
            {"106", QStringLiteral(R"~(</div>)~")},
            {"107", QStringLiteral(R"~(<div class="clear" style="border-top:#bdc7d8 2px solid;">)~")},
            {"108",
             QStringLiteral(
                 R"~(</div></div><table style="background-color:«FooterBack»;" id="bottomframe" width="100%"><tr><td width="100%" style="text-align:«FooterAlign»; color:«FooterFore»; background-color:«FooterBack»;font-size:14px;">«FooterText»</td></tr></table></form></body></html>)~")},
};

// A photo's pieces: its thumbnail box, its script entry, its table line, and its large view.
const QString kBoxViewer = QStringLiteral(
    R"~( <div  style="«Box»" id="LeftPhotoId«p»" ><img height="130px" width="130px" class="divPhoto" onclick="javascript:loadPhoto(«p»)" id="Photo«p»" alt="«Alt»" src="«ThumbSrc»" /><br /><span style="float:left;"><img title="Share on Facebook" src="«ShareIcon»" style="cursor:hand" onclick="fshare('«BigSrc»','«ShareCaption»');"/></span><br /><br /></div>)~");
// Each photo's script array: the large image address, an empty second slot and the photo link. The
// page's script shows slot 0 as the image, passes slot 1 through textToHtml, and uses slot 2 as
// the link.
const QString kEntry = QStringLiteral(R"~(var myArray«p» = ["«BigSrcJs»", "", "«LinkJs»"];)~");
// Stores each myArrayN in ArrMain at index N. These lines fill «ArrMainLines», which comes after
// "var ArrMain = [];", while the myArray lines go earlier, at «ScriptEntries».
const QString kArrMain = QStringLiteral(R"~(ArrMain[«p»] = myArray«p»;)~");
// The large view placed in the right column before any script runs. It is filled from the first
// exported photo only, and its Alt is empty when captions are off.
const QString kFirstRight = QStringLiteral(R"~(<img src="«BigSrc»"/><br/>«Alt»)~");

// Only the first thumbnail gets the 2px border. This matches the border that loadPhoto draws
// around LeftPhotoId plus current.
const QString kFrameViewerFirst =
    QStringLiteral("border:solid; border-color:#bdc7d8; border-width:2px; padding-top:10px; float: left; padding-left: "
                   "10px; padding-right: 10px;");
const QString kFrameViewer = QStringLiteral("padding-top:10px; float: left; padding-left: 10px; padding-right: 10px;");
// The quick layout's frames keep only the top padding and drop the float and side padding.
const QString kFrameQuickFirst =
    QStringLiteral("border:solid; border-color:#bdc7d8; border-width:2px; padding-top:10px;");
const QString kFrameQuick = QStringLiteral("padding-top:10px;");

// Replaces each «Key» with its value, visiting the keys in QMap order. A placeholder with no key
// stays literal, so a misspelt one shows up as a line mismatch. A value must not contain another
// placeholder, or a key visited later would fill it too.
QString fill(QString text, const QMap<QString, QString> &values)
{
    for (auto it = values.begin(); it != values.end(); ++it)
        text.replace(QChar(0xAB) + it.key() + QChar(0xBB), it.value());
    return text;
}

// Linear search by label.
qsizetype indexOf(const QList<Line> &page, const QString &label)
{
    for (qsizetype i = 0; i < page.size(); ++i) {
        if (label == QLatin1String(page[i].label))
            return i;
    }
    // A missing label records a non-fatal failure and returns 0. The caller then edits the first
    // line instead of indexing out of range, and the test still fails.
    ADD_FAILURE() << "no line " << label.toStdString();
    return 0;
}

// Checks that the fragment occurs, so an edit that no longer matches the template fails loudly
// instead of doing nothing. Every occurrence within that one line is replaced.
void replaceIn(QList<Line> &page, const QString &label, const QString &from, const QString &to)
{
    QString &text = page[indexOf(page, label)].text;
    EXPECT_TRUE(text.contains(from)) << label.toStdString() << ": " << from.toStdString();
    text.replace(from, to);
}

// Removes the inclusive range. Both indexes are found before anything is removed, so "029" to
// "038" drops ten entries and "060" to "060" drops one.
void removeLines(QList<Line> &page, const QString &first, const QString &last)
{
    const qsizetype from = indexOf(page, first);
    page.remove(from, indexOf(page, last) - from + 1);
}

// The quick layout's differences from the viewer's.
void toQuickLayout(QList<Line> &page)
{
    // The quick layout subtracts 100 instead of 106 from the window height when sizing its
    // columns.
    replaceIn(page, QStringLiteral("024"), QStringLiteral("- 106)"), QStringLiteral("- 100)"));
    // Drops the block at the start of loadPhoto that reopens a hidden right column and resets
    // every thumbnail's border before marking the current one.
    removeLines(page, QStringLiteral("029"), QStringLiteral("038"));
    // The quick page has two spaces in the first branch's "<a  href", and the next two edits
    // remove the padding before "</div>" in the other branches.
    replaceIn(page, QStringLiteral("044"), QStringLiteral("<a href="), QStringLiteral("<a  href="));
    replaceIn(page, QStringLiteral("046"), QStringLiteral("Show on Facebook</a>  </div>\";"),
              QStringLiteral("Show on Facebook</a></div>\";"));
    replaceIn(page, QStringLiteral("049"), QStringLiteral("Show on Facebook</a> </div>\";"),
              QStringLiteral("Show on Facebook</a></div>\";"));
    // A line with empty text right after "050", so the quick page has a blank line after the
    // if-else chain.
    page.insert(indexOf(page, QStringLiteral("050")) + 1, {"050+", QString()});
    page[indexOf(page, QStringLiteral("059"))].text = QStringLiteral("}");
    removeLines(page, QStringLiteral("060"), QStringLiteral("060"));
    // The quick header's divider loses its align attribute and its inner grey span.
    replaceIn(
        page, QStringLiteral("102"),
        QStringLiteral(
            R"~(<div class="clear" style="height: 5px; border-bottom:#bdc7d8 2px solid;" align="right"><span style="width: 100%; display: inline-block; color: #808080; font-size: 12px"> </span> </div></div>)~"),
        QStringLiteral(R"~(<div class="clear" style="height: 5px; border-bottom:#bdc7d8 2px solid;"></div></div>)~"));
    // The quick frame has no white background.
    replaceIn(page, QStringLiteral("102"), QStringLiteral("vertical-align: top; background-color: #ffffff;"),
              QStringLiteral("vertical-align: top;"));
    // The quick footer cell writes its style without a space after the semicolons.
    replaceIn(page, QStringLiteral("108"), QStringLiteral("; color:"), QStringLiteral(";color:"));
    replaceIn(page, QStringLiteral("108"), QStringLiteral("; background-color:"), QStringLiteral(";background-color:"));
}

void withoutProfile(QList<Line> &page)
{
    removeLines(page, QStringLiteral("099"), QStringLiteral("101"));
    page[indexOf(page, QStringLiteral("098"))].text += QStringLiteral("</div>");
}

// One photo: no navigation bar at first, and the script's bar for it offers neither Previous nor Next.
void withOnePhoto(QList<Line> &page)
{
    // With one photo, the right column opens with no navigation bar before the first large view.
    page[indexOf(page, QStringLiteral("104"))].text =
        QStringLiteral(R"~(         <div id="rightcolumn" style="text-align:left; overflow: auto;">)~");
    // The current==0 branch loses its Next link. With one photo, «Last» is 0 and «LastMinus1» is
    // -1, so the current==«Last» branch can never be reached, because current==0 is tested first.
    replaceIn(page, QStringLiteral("044"),
              QStringLiteral(R"~(Previous . <a onclick=\"javascript:loadPhoto(1)\">Next</a> . )~"),
              QStringLiteral("Previous . Next . "));
}

// Sets every field, so no row is skipped. n makes each address distinct, objectId and the link
// both use 5000 + n, and selected is the text "1" or "0".
ExportPhoto plainPhoto(int n, bool selected = false)
{
    ExportPhoto photo;
    photo.srcBig = QStringLiteral("http://127.0.0.1:8/big/p%1_n.jpg").arg(n);
    photo.caption = QStringLiteral("Caption %1").arg(n);
    photo.objectId = QString::number(5000 + n);
    photo.created = QStringLiteral("1325862000");
    photo.src = QStringLiteral("http://127.0.0.1:8/small/p%1_s.jpg").arg(n);
    photo.selected = selected ? QStringLiteral("1") : QStringLiteral("0");
    photo.link = QStringLiteral("http://127.0.0.1:8/photo.php?fbid=%1").arg(5000 + n);
    return photo;
}

// Options with a visibly distinct value in every field the template uses.
ExportOptions sampleOptions()
{
    ExportOptions options;
    options.webSite = QStringLiteral("http://127.0.0.1:9");
    options.shareIcon = ExportShareIcon(QStringLiteral("http://127.0.0.1:7"));
    // The CR LF inside the CSS splits the first line of the page in two, which checks that
    // expectedLines re-splits filled values.
    options.css = QStringLiteral("body { margin: 0; }\r\n.divPhoto { border: 0; }");
    options.facebookId = QStringLiteral("100001");
    options.pictureUrl = QStringLiteral("http://127.0.0.1:8/100001/picture");
    ExportHeaderFooter &hf = options.headerFooter;
    // The page writes each color with the low byte first: 0x123456 becomes "#563412", 0x0000FF
    // becomes "#FF0000" and 0xFF0000 becomes "#0000FF", as the literals in expectedLines show.
    hf.headerBackColor = 0x123456;
    hf.headerForeColor = 0x0000FF;
    hf.footerBackColor = 0;
    hf.footerForeColor = 0xFF0000;
    hf.headerLine1 = QStringLiteral("<i>Trip</i> to the sea");
    hf.headerLine2 = QStringLiteral("Made with care");
    hf.footerText = QStringLiteral("<a href='http://127.0.0.1:6' target='_blank'>127.0.0.1</a>");
    hf.headerFont1 = QStringLiteral("20px");
    hf.headerFont2 = QStringLiteral("10px");
    hf.headerAlign = QStringLiteral("Left");
    hf.footerAlign = QStringLiteral("Right");
    return options;
}

// The page as its template lines say, for `photos` (already the exported ones, in order).
QStringList expectedLines(const ExportOptions &options, const QList<ExportPhoto> &photos)
{
    // Builds the thumbnails, script entries and table lines per exported photo. Positions are
    // renumbered from 0 in order, whatever album row each photo came from.
    const bool quick = options.layout == ExportLayout::Quick;
    QString left, entries, arrMain, firstRight, firstLink;
    for (qsizetype p = 0; p < photos.size(); ++p) {
        const ExportPhoto &photo = photos[p];
        QString box = kBoxViewer;
        // Quick thumbnails have no fixed size. The viewer's This Page set writes "<div style" with
        // one space, and every other viewer set writes it with two.
        if (quick)
            box.replace(QStringLiteral("<img height=\"130px\" width=\"130px\" class"), QStringLiteral("<img class"));
        else if (options.set == ExportSet::ThisPage)
            box.replace(QStringLiteral(" <div  style"), QStringLiteral(" <div style"));
        // Alt follows includeCaption, but ShareCaption below always takes the caption, so the
        // share call carries it even when captions are off.
        const QString alt = options.includeCaption ? *photo.caption : QString();
        // BigSrcJs and LinkJs apply only the slash escape. The expectation therefore fits only
        // rows like plainPhoto's, whose addresses hold nothing else those escapes change.
        const QMap<QString, QString> values = {
            {QStringLiteral("Box"),
             quick ? (p == 0 ? kFrameQuickFirst : kFrameQuick) : (p == 0 ? kFrameViewerFirst : kFrameViewer)},
            {QStringLiteral("p"), QString::number(p)},
            {QStringLiteral("Alt"), alt},
            {QStringLiteral("ThumbSrc"), *photo.src},
            {QStringLiteral("ShareIcon"), options.shareIcon},
            {QStringLiteral("BigSrc"), *photo.srcBig},
            {QStringLiteral("ShareCaption"), *photo.caption},
            {QStringLiteral("BigSrcJs"), QString(*photo.srcBig).replace(QStringLiteral("/"), QStringLiteral("\\/"))},
            {QStringLiteral("LinkJs"), QString(*photo.link).replace(QStringLiteral("/"), QStringLiteral("\\/"))},
        };
        // Thumbnails are joined with no separator. Entries and table lines each end with CR LF, so
        // two photos fill «ScriptEntries» with "E0\r\nE1\r\n", and the join below leaves an empty
        // line before the template's own empty line "094".
        left += fill(box, values);
        entries += fill(kEntry, values) + QStringLiteral("\r\n");
        arrMain += fill(kArrMain, values) + QStringLiteral("\r\n");
        // Only the first photo supplies the opening large view and the address of the first link.
        if (p == 0) {
            firstRight = fill(kFirstRight, values);
            firstLink = *photo.link;
        }
    }

    // Applies the variant edits to a copy of the viewer page. The edits touch separate fragments,
    // and replaceIn fails the test if any fragment is no longer found.
    QList<Line> page = kViewerPage;
    if (photos.size() <= 1)
        withOnePhoto(page);
    if (!options.includeProfile)
        withoutProfile(page);
    if (quick)
        toQuickLayout(page);

    // For three photos, «Last» is 2 and «LastMinus1» is 1. These feed the last-photo test in
    // loadPhoto and in SlideShow.
    const qsizetype last = photos.size() - 1;
    const ExportHeaderFooter &hf = options.headerFooter;
    // The four colors are literal expected strings, not derived from the integers, so the byte
    // order of the conversion is checked too.
    const QMap<QString, QString> values = {
        {QStringLiteral("CSS"), options.css},
        {QStringLiteral("Last"), QString::number(last)},
        {QStringLiteral("LastMinus1"), QString::number(last - 1)},
        {QStringLiteral("FacebookSite"), options.webSite},
        {QStringLiteral("ScriptEntries"), entries},
        {QStringLiteral("ArrMainLines"), arrMain},
        {QStringLiteral("HeaderAlign"), hf.headerAlign},
        {QStringLiteral("FooterAlign"), hf.footerAlign},
        {QStringLiteral("HeaderBack"), QStringLiteral("#563412")},
        {QStringLiteral("HeaderFore"), QStringLiteral("#FF0000")},
        {QStringLiteral("FooterBack"), QStringLiteral("#000000")},
        {QStringLiteral("FooterFore"), QStringLiteral("#0000FF")},
        {QStringLiteral("HeaderFont1"), hf.headerFont1},
        {QStringLiteral("HeaderFont2"), hf.headerFont2},
        {QStringLiteral("Line1"), hf.headerLine1},
        {QStringLiteral("Line2"), hf.headerLine2},
        {QStringLiteral("FacebookID"), options.facebookId},
        {QStringLiteral("PictureURL"), options.pictureUrl},
        {QStringLiteral("FooterText"), hf.footerText},
        {QStringLiteral("LeftColumn"), left},
        {QStringLiteral("FirstLink"), firstLink},
        {QStringLiteral("FirstRight"), firstRight},
    };
    // Fills every line, then joins and re-splits on CR LF, so values that carry CR LF give the
    // same line breaks the real page is split on.
    QStringList lines;
    for (const Line &line : page)
        lines.append(fill(line.text, values));
    return lines.join(QStringLiteral("\r\n")).split(QStringLiteral("\r\n"));
}

// Compares up to the shorter length so that each mismatch names its 1-based line in the file. The
// counts are compared after that.
void expectSameLines(const QString &page, const QStringList &expected)
{
    const QStringList lines = page.split(QStringLiteral("\r\n"));
    for (qsizetype i = 0; i < qMin(lines.size(), expected.size()); ++i)
        EXPECT_EQ(lines[i].toStdString(), expected[i].toStdString()) << "line " << i + 1 << " of the file";
    EXPECT_EQ(lines.size(), expected.size());
    // The page ends exactly with "</html>", with no trailing line break.
    EXPECT_FALSE(page.endsWith(QStringLiteral("\n")));
    EXPECT_TRUE(page.endsWith(QStringLiteral("</html>")));
}

// One row of the variant table: the album, the export choices, and the rows expected to be
// exported.
struct VariantCase
{
    const char *name;
    ExportLayout layout;
    ExportSet set;
    // Number of plainPhoto rows in the album, numbered from 0.
    int albumPhotos;
    // Rows created with selected "1". All the others get "0".
    QList<int> ticked; // for Selected
    // Rows on the page currently shown. This Page exports the first of them: 4 of 10 gives rows 0
    // to 3, and 7 shown of 3 gives rows 0 to 2.
    int shown;         // for This Page
    bool caption;
    bool profile;
    // ExportRows must return exactly this list before the page is compared.
    QList<int> exported; // album rows the page holds, in order
};

class ExportVariants : public ::testing::TestWithParam<VariantCase>
{
};

// Checks the row selection first, with ASSERT so that a wrong choice stops before the page
// comparison. It then compares the whole page with the template built from those rows in order.
TEST_P(ExportVariants, PageIsTheTemplateLines)
{
    const VariantCase &c = GetParam();
    QList<ExportPhoto> album;
    for (int n = 0; n < c.albumPhotos; ++n)
        album.append(plainPhoto(n, c.ticked.contains(n)));
    ExportOptions options = sampleOptions();
    options.layout = c.layout;
    options.set = c.set;
    options.includeCaption = c.caption;
    options.includeProfile = c.profile;

    const QList<qsizetype> rows = ExportRows(c.set, album, c.shown);
    QList<qsizetype> wanted;
    for (int n : c.exported)
        wanted.append(n);
    ASSERT_EQ(rows, wanted);
    QList<ExportPhoto> exported;
    for (qsizetype row : rows)
        exported.append(album[row]);

    QStringList skipped;
    const QString page = ExportPage(options, album, rows, &skipped);
    // Every plainPhoto field is set, so nothing may be reported as skipped.
    EXPECT_TRUE(skipped.isEmpty());
    expectSameLines(page, expectedLines(options, exported));
}

// Short aliases that keep each table row on one line.
const auto V = ExportLayout::Viewer;
const auto Q = ExportLayout::Quick;
// The test name comes from each case's name field. Each name must be unique and use only letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ExportVariants,
    ::testing::Values(
        VariantCase{"ViewerAllThreeWithProfile", V, ExportSet::All, 3, {}, 0, true, true, {0, 1, 2}},
        VariantCase{"ViewerAllThreeWithoutProfile", V, ExportSet::All, 3, {}, 0, true, false, {0, 1, 2}},
        VariantCase{"ViewerBothCaptionsOff", V, ExportSet::All, 2, {}, 0, false, true, {0, 1}},
        VariantCase{"ViewerThisOne", V, ExportSet::All, 1, {}, 0, true, true, {0}},
        VariantCase{"ViewerThisOneWithoutProfile", V, ExportSet::All, 1, {}, 0, false, false, {0}},
        VariantCase{"ViewerSelectedThreeOfTen", V, ExportSet::Selected, 10, {3, 7, 9}, 0, true, true, {3, 7, 9}},
        VariantCase{"ViewerSelectedOne", V, ExportSet::Selected, 10, {4}, 0, true, false, {4}},
        VariantCase{"ViewerThisPage", V, ExportSet::ThisPage, 10, {}, 4, true, true, {0, 1, 2, 3}},
        VariantCase{"ViewerThisPageCaptionsOff", V, ExportSet::ThisPage, 3, {}, 7, false, false, {0, 1, 2}},
        VariantCase{"QuickAllThreeWithProfile", Q, ExportSet::All, 3, {}, 0, true, true, {0, 1, 2}},
        VariantCase{"QuickTwoWithoutProfileCaptionsOff", Q, ExportSet::All, 2, {}, 0, false, false, {0, 1}},
        VariantCase{"QuickOne", Q, ExportSet::All, 1, {}, 0, true, false, {0}},
        VariantCase{"QuickThisPageKeepsTwoBlanks", Q, ExportSet::ThisPage, 3, {}, 3, true, true, {0, 1, 2}}),
    [](const ::testing::TestParamInfo<VariantCase> &info) { return std::string(info.param.name); });

// BuildPageHead must return the page's first template lines, "001" to "025", each followed by CR
// LF. The CSS has no line break, so exactly 25 breaks are expected.
TEST(ExportPage, HeadIsTheFirstLinesOfThePage)
{
    const QString css = QStringLiteral("a { color: red }");
    for (const ExportLayout layout : {ExportLayout::Viewer, ExportLayout::Quick}) {
        ExportOptions options = sampleOptions();
        options.layout = layout;
        options.css = css;
        const QString head = BuildPageHead(css, layout);
        EXPECT_TRUE(head.startsWith(
            QStringLiteral("<html><head><style type=\"text/css\">a { color: red }</style>    <script")));
        // The head ends with the height line and the closing brace of resizeElementHeight.
        EXPECT_TRUE(head.endsWith(QStringLiteral("+ \"px\");\r\n}\r\n")));
        EXPECT_EQ(head.count(QStringLiteral("\r\n")), 25);
        // An exported page must begin with the same head that BuildPageHead produces for its CSS
        // and layout.
        EXPECT_TRUE(ExportPage(options, {plainPhoto(0)}, {0}, nullptr).startsWith(head));
    }
    // The two layouts' heads differ in the height offset, 106 or 100.
    EXPECT_TRUE(BuildPageHead(css, ExportLayout::Viewer).contains(QStringLiteral("- 106)")));
    EXPECT_TRUE(BuildPageHead(css, ExportLayout::Quick).contains(QStringLiteral("- 100)")));
}

// A caption names a set only when it matches exactly, leading space and "..." included. " All
// 4..." with 3 photos gives None because the number must equal the count, and a trailing space or
// a missing leading space also gives None.
TEST(ExportPage, MenuItemsNameTheirSets)
{
    const struct
    {
        const char *caption;
        qsizetype count;
        ExportSet set;
    } rows[] = {
        {" All 3...", 3, ExportSet::All},         {" All 1000...", 1000, ExportSet::All},
        {" All 4...", 3, ExportSet::None},        {"All 3...", 3, ExportSet::None},
        {" This One...", 1, ExportSet::All},      {" Both...", 2, ExportSet::All},
        {" Selected...", 5, ExportSet::Selected}, {" This Page...", 5, ExportSet::ThisPage},
        {" This Page... ", 5, ExportSet::None},   {"", 5, ExportSet::None},
    };
    for (const auto &row : rows)
        EXPECT_EQ(ExportSetFromMenuItem(QString::fromLatin1(row.caption), row.count), row.set) << row.caption;
    // The All item reads " This One..." for one photo, " Both..." for two and " All N..." from
    // three up.
    EXPECT_EQ(ExportAllMenuItem(1), QStringLiteral(" This One..."));
    EXPECT_EQ(ExportAllMenuItem(2), QStringLiteral(" Both..."));
    EXPECT_EQ(ExportAllMenuItem(3), QStringLiteral(" All 3..."));
    // The None set exports no rows, even from an album that is not empty.
    EXPECT_TRUE(ExportRows(ExportSet::None, {plainPhoto(0)}, 1).isEmpty());
}

// The default header escapes the album title for HTML text, so "'", "<", ">", "&" and '"' become
// &#39;, &lt;, &gt;, &amp; and &quot;. The footer's link text is the site address without its
// scheme.
TEST(ExportPage, DefaultsAndProgressName)
{
    const ExportHeaderFooter hf = DefaultExportHeaderFooter(QStringLiteral("Ann's Photos - <b>Party</b> & \"more\""),
                                                            QStringLiteral("https://www.morvane.com"));
    EXPECT_EQ(hf.headerLine1, QStringLiteral("Ann&#39;s Photos - &lt;b&gt;Party&lt;/b&gt; &amp; &quot;more&quot;"));
    EXPECT_EQ(hf.headerLine2, QStringLiteral("This page was created using Kivra"));
    EXPECT_EQ(hf.footerText, QStringLiteral("<a href='https://www.morvane.com' target='_blank'>www.morvane.com</a>"));
    EXPECT_EQ(hf.headerBackColor, 0xFFFFFF);
    EXPECT_EQ(hf.headerForeColor, 0x808080);
    EXPECT_EQ(hf.headerFont1, QStringLiteral("18px"));
    EXPECT_EQ(hf.footerAlign, QStringLiteral("Center"));

    // The progress name is the text after the last '/'. A 60-character name is cut to 53: its
    // first 46 characters, "..." and ".jpg". A 53-character name is kept whole, a string with no
    // slash is returned as it is, and a trailing slash gives an empty name.
    const QString sixty = QString(56, QLatin1Char('a')) + QStringLiteral(".jpg");
    EXPECT_EQ(ExportProgressName(QStringLiteral("http://h/x/") + sixty),
              QString(46, QLatin1Char('a')) + QStringLiteral("....jpg"));
    const QString fiftyThree = QString(49, QLatin1Char('b')) + QStringLiteral(".jpg");
    EXPECT_EQ(ExportProgressName(QStringLiteral("http://h/") + fiftyThree), fiftyThree);
    EXPECT_EQ(ExportProgressName(QStringLiteral("noslash.jpg")), QStringLiteral("noslash.jpg"));
    EXPECT_EQ(ExportProgressName(QStringLiteral("http://h/")), QString());
}

// Service text lands as text: a fragment of the page for one hostile value in each place.
TEST(ExportPage, ServiceTextIsEscapedForWhereItLands)
{
    // Puts quotes, '&', '<', '>', a CR LF and a backslash into the fields of the first photo, and
    // a second plain photo keeps the page in its several-photo form.
    ExportPhoto photo = plainPhoto(0);
    photo.caption = QStringLiteral("He said \"hi\" & 'bye' <!--\r\n</script>\\");
    photo.srcBig = QStringLiteral("http://h/a'b\"c<d>&e.jpg");
    photo.link = QStringLiteral("http://h/p?x=1&y='2'");
    photo.src = QStringLiteral("http://h/s\".jpg");
    ExportOptions options = sampleOptions();
    options.headerFooter.headerLine1 = QStringLiteral("<b class=\"x\">It's</b>");
    const QString page = ExportPage(options, {photo, plainPhoto(1)}, {0, 1}, nullptr);

    const struct
    {
        const char *where;
        QString text;
    } rows[] = {
        {"thumbnail alt",
         QStringLiteral(R"~(alt="He said &quot;hi&quot; &amp; &#39;bye&#39; &lt;!--&#10;&lt;/script&gt;\")~")},
        {"thumbnail src", QStringLiteral(R"~(src="http://h/s&quot;.jpg" />)~")},
        {"share call",
         QStringLiteral(
             R"~(onclick="fshare('http://h/a\&#39;b\&quot;c\x3Cd\x3E&amp;e.jpg','He said \&quot;hi\&quot; &amp; \&apos;bye\&apos; \x3C!--\r\n\x3C/script\x3E\\');")~")},
        {"script entry",
         QStringLiteral(
             R"~(var myArray0 = ["http:\/\/h\/a&#39;b&quot;c&lt;d&gt;&amp;e.jpg", "", "http:\/\/h\/p?x=1&amp;y=&#39;2&#39;"];)~")},
        {"first link",
         QStringLiteral(R"~(<a href="http://h/p?x=1&amp;y=&#39;2&#39;" target='_blank'>Show on Facebook</a>)~")},
        {"first photo",
         QStringLiteral("\r\n<img src=\"http://h/a&#39;b&quot;c&lt;d&gt;&amp;e.jpg\"/><br/>He said &quot;hi&quot; "
                        "&amp; &#39;bye&#39; &lt;!--<br/>&lt;/script&gt;\\\r\n</div>\r\n")},
        {"header line 1 keeps the user's HTML", QStringLiteral("><b class=&#34;x&#34;>It&#39;s</b></span>")},
    };
    for (const auto &row : rows)
        EXPECT_TRUE(page.contains(row.text)) << row.where << ": " << row.text.toStdString();
    // One script element, one comment opener that is the page's own: none from the caption.
    EXPECT_EQ(page.count(QStringLiteral("</script>")), 1);
    // The template holds no "<!--", so any occurrence would have to come from the caption.
    EXPECT_EQ(page.count(QStringLiteral("<!--")), 0);
    // A backslash followed by a raw apostrophe must not reach the attribute. The share call writes
    // it as "\&apos;".
    EXPECT_FALSE(page.contains(QStringLiteral("\\'bye")));
}

TEST(ExportPage, RowsLackingAFieldAreLeftOutAndNamed)
{
    // Member pointers, one per optional field, paired by index with the names that the skip
    // message must use.
    const QList<std::optional<QString> ExportPhoto::*> fields = {
        &ExportPhoto::srcBig, &ExportPhoto::caption,  &ExportPhoto::objectId, &ExportPhoto::created,
        &ExportPhoto::src,    &ExportPhoto::selected, &ExportPhoto::link};
    const QStringList names = {QStringLiteral("src_big"), QStringLiteral("caption"), QStringLiteral("object_id"),
                               QStringLiteral("created"), QStringLiteral("src"),     QStringLiteral("selected"),
                               QStringLiteral("link")};
    for (qsizetype f = 0; f < fields.size(); ++f) {
        QList<ExportPhoto> album = {plainPhoto(0), plainPhoto(1), plainPhoto(2)};
        // Clears one field of the middle row in each pass, leaving the rows before and after it
        // complete.
        album[1].*fields[f] = std::nullopt;
        QStringList skipped;
        const QString page = ExportPage(sampleOptions(), album, {0, 1, 2}, &skipped);
        // Exactly one row is reported. The message names the field and calls the row "Photo 2",
        // its 1-based place in the album.
        ASSERT_EQ(skipped.size(), 1) << names[f].toStdString();
        EXPECT_TRUE(skipped[0].contains(names[f])) << skipped[0].toStdString();
        EXPECT_TRUE(skipped[0].contains(QStringLiteral("Photo 2"))) << skipped[0].toStdString();
        // The others fill positions 0 and 1 without a gap.
        QList<ExportPhoto> kept = {album[0], album[2]};
        // The remaining rows are expected at positions 0 and 1, as if the cleared row had never
        // been in the album.
        expectSameLines(page, expectedLines(sampleOptions(), kept));
    }
}

// Two passes over the same album must not share pieces: the second page holds one "var myArray0 ="
// line.
TEST(ExportPage, EveryPassStartsFromEmptyPieces)
{
    ExportOptions options = sampleOptions();
    const QList<ExportPhoto> album = {plainPhoto(0), plainPhoto(1)};
    const QString first = ExportPage(options, album, {0, 1}, nullptr);
    options.includeCaption = false;
    const QString second = ExportPage(options, album, {0, 1}, nullptr);
    EXPECT_EQ(second.count(QStringLiteral("var myArray0 =")), 1);
    // With captions off, the first large view has nothing after its "<br/>".
    EXPECT_TRUE(second.contains(QStringLiteral("\r\n<img src=\"http://127.0.0.1:8/big/p0_n.jpg\"/><br/>\r\n</div>")));
    EXPECT_NE(first, second);
}

} // namespace
