<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" sourcelanguage="en">
<context>
    <name>DesktopSaver</name>
    <message>
        <source>XScreenSaver</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the xfce4 screen saver</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the MATE screen saver</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The screen saver&apos;s path holds a line break and cannot be set: </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ExifLabels</name>
    <message>
        <source>Image width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compression</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Camera maker</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Camera model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Software</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modified</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Artist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>White point</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Battery level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copyright</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exposure time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aperture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exposure program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ISO speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exif version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Taken</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Digitized</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shutter speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exposure bias</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subject distance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Metering mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Light source</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Focal length</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Colour space</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pixel width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pixel height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sound file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flash energy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subject location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subject area</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exposure mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>White balance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Digital zoom ratio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Focal length in 35 mm film</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scene type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gain control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sharpness</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ManagerCommands</name>
    <message>
        <source>&amp;Album</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;New Album</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New album</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New &amp;Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Add picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add picture to current album</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Delete picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete selected picture from current album</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Modify music</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modify background music of current album</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Slide show</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slide show pictures of current album</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Make self-execute file...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert current album to self-executable file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Make screen saver...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert current album to screen saver</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Make video...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert current album to a video file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Options setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;User manual</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open user manual</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Album</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Music</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slide Show</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add picture to this album</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modify Background &amp;music</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modify background music of this album</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Make self-execute file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert this album to self-executable file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Make screen saver</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert this album to screen saver</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert this album to a video file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete this album</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Property</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show property of this album</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;New album</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New &amp;folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete this folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit &amp;comment...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit comment of this picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete this picture from album</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show property of this picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete picture from current album</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StringTable</name>
    <message>
        <source>Can&apos;t open album, version error!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t open album, data file error!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t open </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write database file error: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create database file error: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open database file error: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modify database file error: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t do this operation: Disk full!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read file error: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You must input file name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You must input folder name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit without save selected pictures?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add picture to </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure to delete </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can not create directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please input file name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No more pictures to show</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select music file for album </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Property of </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You have modified the comment of album, save it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password can&apos;t be void string</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is now the current screen saver of </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It could not be made the desktop&apos;s screen saver: none of the supported screen savers (XScreenSaver, the xfce4 screen saver, the MATE screen saver) was found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pictura must be installed from its Debian package before it can become the current screen saver of </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is shown from the next log-in on by </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You haven&apos;t selected any picture!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> already exists, do you want to overwrite it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The self-running album was created.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The screen saver was created.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There are no pictures to show</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WARNING: a deleted folder or album cannot be recovered</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t find the program file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The two passwords you typed don&apos;t match, please type them again</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>pictura::manager::TAboutFrm</name>
    <message>
        <source>Version %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version %1 build %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>pictura::manager::TAddPictureDlg</name>
    <message>
        <source>Add picture </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select picture files:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add to album &gt;&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected picture files:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finish</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot open %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>pictura::manager::TAlbumProper</name>
    <message>
        <source>Album name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Background music:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Picture count:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create time:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comment:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>pictura::manager::TCaptionFontDlg</name>
    <message>
        <source>Font</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>pictura::manager::TEditCommentForm</name>
    <message>
        <source>Edit comment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click here to change background color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bg Color ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left-bottom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Right-bottom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left-top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Right top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Author:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comment:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>pictura::manager::TExeCfgDlg</name>
    <message>
        <source>Make execute file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Self-executable file name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save path:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Include background music</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Need password when open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check to set password to protect self-execute file</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>pictura::manager::TImageEx</name>
    <message>
        <source>No picture</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>pictura::manager::TMainFrm</name>
    <message>
        <source>Album</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Albums and folders</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folders on disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pictures</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Camera data of the selected picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tool bar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The video was made:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>

Open the folder that holds it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All supported files (*.mp3 *.wav *.mid);;Mp3 files(*.mp3);;Wav files(*.wav);;Midi files(*.mid)</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n picture(s) could not be shown and were skipped.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Total %n photo(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>No program to show the user manual was found. The manual is the web page
%1
and opens in any web browser.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose Retry once that program has finished with it, or Quit.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Make an album of this folder?

%1

The album gets the folder&apos;s name and its pictures in name order.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File not found: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There are no pictures in this folder:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 cannot make videos: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>pictura::manager::TNewAlbumDlg</name>
    <message>
        <source>New album</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Album name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comment:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Background music     </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select music file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select music file:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mp3 files(*.mp3) (*.mp3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wav files(*.wav) (*.wav)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Midi files(*.mid) (*.mid)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All supported files (*.mp3 *.wav *.mid)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>pictura::manager::TNewDirDlg</name>
    <message>
        <source>New folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folder name:    </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>pictura::manager::TOptDlg</name>
    <message>
        <source>Setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Background color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click to change background color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thumbnail size:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scale</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Original size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fit visible</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Action</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Animate switch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play music</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show comment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn pictures as the camera held them</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep thumbnails in the desktop&apos;s thumbnail cache</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loop play</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 Sec</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>30 Sec</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>pictura::manager::TPackageTargetDlg</name>
    <message>
        <source>A file name can not contain &quot;/&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>pictura::manager::TPasswdDlg</name>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Retype password:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password tips:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NOTE: You can&apos;t open the self-execute file if you forget password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password tips may help you to remember your password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>pictura::manager::TPictureProper</name>
    <message>
        <source>Picture name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Picture size:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File size:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create time:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save path:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Author:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comment:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>pictura::manager::TPreviewForm</name>
    <message>
        <source>PreviewForm</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>pictura::manager::TScrCfgDlg</name>
    <message>
        <source>Make screen saver</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saved path:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set as current screen saver</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Include background music</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>pictura::manager::TSysTreeView</name>
    <message>
        <source>Desktop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Home</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File System</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>pictura::manager::TVideoCfgDlg</name>
    <message>
        <source>Make video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Browse...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The screen&apos;s size (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Random, as in the slide show</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Always %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Original size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fit visible</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Standard (smaller file)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>High</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show &amp;comments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Background &amp;music</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Frame &amp;size:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Frames per second:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Seconds per &amp;picture:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Transitions:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sc&amp;ale type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Quality:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save video as</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MP4 video (*.mp4);;WebM video (*.webm)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter the name of the video file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transition &amp;length:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>pictura::manager::TVideoProgressDlg</name>
    <message>
        <source>Making video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preparing...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rendering picture %1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About %1 left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancelling...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>pictura::platform::MessageBox</name>
    <message>
        <source>&amp;Quit</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
