<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>DesktopSaver</name>
    <message>
        <source>XScreenSaver</source>
        <translation>XScreenSaver</translation>
    </message>
    <message>
        <source>the xfce4 screen saver</source>
        <translation>xfce4 屏幕保护程序</translation>
    </message>
    <message>
        <source>the MATE screen saver</source>
        <translation>MATE 屏幕保护程序</translation>
    </message>
    <message>
        <source>The screen saver&apos;s path holds a line break and cannot be set: </source>
        <translation>屏幕保护程序的路径含有换行符，无法设置：</translation>
    </message>
</context>
<context>
    <name>ExifLabels</name>
    <message>
        <source>Image width</source>
        <translation>图像宽度</translation>
    </message>
    <message>
        <source>Image height</source>
        <translation>图像高度</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>压缩方式</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>图像描述</translation>
    </message>
    <message>
        <source>Camera maker</source>
        <translation>相机厂商</translation>
    </message>
    <message>
        <source>Camera model</source>
        <translation>相机型号</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>方向</translation>
    </message>
    <message>
        <source>Software</source>
        <translation>软件</translation>
    </message>
    <message>
        <source>Modified</source>
        <translation>修改时间</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>作者</translation>
    </message>
    <message>
        <source>White point</source>
        <translation>白点</translation>
    </message>
    <message>
        <source>Battery level</source>
        <translation>电池电量</translation>
    </message>
    <message>
        <source>Copyright</source>
        <translation>版权</translation>
    </message>
    <message>
        <source>Exposure time</source>
        <translation>曝光时间</translation>
    </message>
    <message>
        <source>Aperture</source>
        <translation>光圈</translation>
    </message>
    <message>
        <source>Exposure program</source>
        <translation>曝光程序</translation>
    </message>
    <message>
        <source>ISO speed</source>
        <translation>ISO 感光度</translation>
    </message>
    <message>
        <source>Exif version</source>
        <translation>Exif 版本</translation>
    </message>
    <message>
        <source>Taken</source>
        <translation>拍摄时间</translation>
    </message>
    <message>
        <source>Digitized</source>
        <translation>数字化时间</translation>
    </message>
    <message>
        <source>Shutter speed</source>
        <translation>快门速度</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>亮度</translation>
    </message>
    <message>
        <source>Exposure bias</source>
        <translation>曝光补偿</translation>
    </message>
    <message>
        <source>Subject distance</source>
        <translation>拍摄距离</translation>
    </message>
    <message>
        <source>Metering mode</source>
        <translation>测光模式</translation>
    </message>
    <message>
        <source>Light source</source>
        <translation>光源</translation>
    </message>
    <message>
        <source>Flash</source>
        <translation>闪光灯</translation>
    </message>
    <message>
        <source>Focal length</source>
        <translation>焦距</translation>
    </message>
    <message>
        <source>Colour space</source>
        <translation>色彩空间</translation>
    </message>
    <message>
        <source>Pixel width</source>
        <translation>像素宽度</translation>
    </message>
    <message>
        <source>Pixel height</source>
        <translation>像素高度</translation>
    </message>
    <message>
        <source>Sound file</source>
        <translation>声音文件</translation>
    </message>
    <message>
        <source>Flash energy</source>
        <translation>闪光强度</translation>
    </message>
    <message>
        <source>Subject location</source>
        <translation>拍摄主体位置</translation>
    </message>
    <message>
        <source>Subject area</source>
        <translation>拍摄主体区域</translation>
    </message>
    <message>
        <source>Exposure mode</source>
        <translation>曝光模式</translation>
    </message>
    <message>
        <source>White balance</source>
        <translation>白平衡</translation>
    </message>
    <message>
        <source>Digital zoom ratio</source>
        <translation>数码变焦比</translation>
    </message>
    <message>
        <source>Focal length in 35 mm film</source>
        <translation>35 毫米等效焦距</translation>
    </message>
    <message>
        <source>Scene type</source>
        <translation>场景类型</translation>
    </message>
    <message>
        <source>Gain control</source>
        <translation>增益控制</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>对比度</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>饱和度</translation>
    </message>
    <message>
        <source>Sharpness</source>
        <translation>锐度</translation>
    </message>
</context>
<context>
    <name>ManagerCommands</name>
    <message>
        <source>&amp;Album</source>
        <translation>影集(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>编辑(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>工具(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>帮助(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;New Album</source>
        <translation>新建影集(&amp;N)</translation>
    </message>
    <message>
        <source>New album</source>
        <translation>新建影集</translation>
    </message>
    <message>
        <source>New &amp;Folder</source>
        <translation>新建文件夹(&amp;F)</translation>
    </message>
    <message>
        <source>New folder</source>
        <translation>新建文件夹</translation>
    </message>
    <message>
        <source>&amp;Add picture</source>
        <translation>添加图片(&amp;A)</translation>
    </message>
    <message>
        <source>Add picture to current album</source>
        <translation>向当前影集添加图片</translation>
    </message>
    <message>
        <source>&amp;Delete picture</source>
        <translation>删除图片(&amp;D)</translation>
    </message>
    <message>
        <source>Delete selected picture from current album</source>
        <translation>从当前影集删除选中的图片</translation>
    </message>
    <message>
        <source>&amp;Modify music</source>
        <translation>修改音乐(&amp;M)</translation>
    </message>
    <message>
        <source>Modify background music of current album</source>
        <translation>修改当前影集的背景音乐</translation>
    </message>
    <message>
        <source>&amp;Slide show</source>
        <translation>幻灯片放映(&amp;S)</translation>
    </message>
    <message>
        <source>Slide show pictures of current album</source>
        <translation>以幻灯片放映当前影集的图片</translation>
    </message>
    <message>
        <source>Make self-execute file...</source>
        <translation>制作自播放文件...</translation>
    </message>
    <message>
        <source>Convert current album to self-executable file</source>
        <translation>把当前影集转换为自播放文件</translation>
    </message>
    <message>
        <source>Make screen saver...</source>
        <translation>制作屏幕保护程序...</translation>
    </message>
    <message>
        <source>Convert current album to screen saver</source>
        <translation>把当前影集转换为屏幕保护程序</translation>
    </message>
    <message>
        <source>Make video...</source>
        <translation>制作视频...</translation>
    </message>
    <message>
        <source>Convert current album to a video file</source>
        <translation>把当前影集转换为视频文件</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>选项(&amp;O)</translation>
    </message>
    <message>
        <source>Options setting</source>
        <translation>选项设置</translation>
    </message>
    <message>
        <source>&amp;User manual</source>
        <translation>用户手册(&amp;U)</translation>
    </message>
    <message>
        <source>Open user manual</source>
        <translation>打开用户手册</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>关于(&amp;A)...</translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>新建影集</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>新建文件夹</translation>
    </message>
    <message>
        <source>Add Picture</source>
        <translation>添加图片</translation>
    </message>
    <message>
        <source>Music</source>
        <translation>音乐</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Slide Show</source>
        <translation>幻灯片放映</translation>
    </message>
    <message>
        <source>Add picture to this album</source>
        <translation>向此影集添加图片</translation>
    </message>
    <message>
        <source>Modify Background &amp;music</source>
        <translation>修改背景音乐(&amp;M)</translation>
    </message>
    <message>
        <source>Modify background music of this album</source>
        <translation>修改此影集的背景音乐</translation>
    </message>
    <message>
        <source>Make self-execute file</source>
        <translation>制作自播放文件</translation>
    </message>
    <message>
        <source>Convert this album to self-executable file</source>
        <translation>把此影集转换为自播放文件</translation>
    </message>
    <message>
        <source>Make screen saver</source>
        <translation>制作屏幕保护程序</translation>
    </message>
    <message>
        <source>Convert this album to screen saver</source>
        <translation>把此影集转换为屏幕保护程序</translation>
    </message>
    <message>
        <source>Convert this album to a video file</source>
        <translation>把此影集转换为视频文件</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>删除(&amp;D)</translation>
    </message>
    <message>
        <source>Delete this album</source>
        <translation>删除此影集</translation>
    </message>
    <message>
        <source>&amp;Property</source>
        <translation>属性(&amp;P)</translation>
    </message>
    <message>
        <source>Show property of this album</source>
        <translation>显示此影集的属性</translation>
    </message>
    <message>
        <source>&amp;New album</source>
        <translation>新建影集(&amp;N)</translation>
    </message>
    <message>
        <source>New &amp;folder</source>
        <translation>新建文件夹(&amp;F)</translation>
    </message>
    <message>
        <source>Delete this folder</source>
        <translation>删除此文件夹</translation>
    </message>
    <message>
        <source>Edit &amp;comment...</source>
        <translation>编辑说明(&amp;C)...</translation>
    </message>
    <message>
        <source>Edit comment of this picture</source>
        <translation>编辑此图片的说明</translation>
    </message>
    <message>
        <source>Delete this picture from album</source>
        <translation>从影集删除此图片</translation>
    </message>
    <message>
        <source>Show property of this picture</source>
        <translation>显示此图片的属性</translation>
    </message>
    <message>
        <source>Delete picture from current album</source>
        <translation>从当前影集删除图片</translation>
    </message>
</context>
<context>
    <name>StringTable</name>
    <message>
        <source>Can&apos;t open album, version error!</source>
        <translation>无法打开影集，版本错误！</translation>
    </message>
    <message>
        <source>Can&apos;t open album, data file error!</source>
        <translation>无法打开影集，数据文件错误！</translation>
    </message>
    <message>
        <source>Can&apos;t open </source>
        <translation>无法打开 </translation>
    </message>
    <message>
        <source>File not found</source>
        <translation>文件未找到</translation>
    </message>
    <message>
        <source>Write database file error: </source>
        <translation>写数据库文件错误：</translation>
    </message>
    <message>
        <source>Create database file error: </source>
        <translation>创建数据库文件错误：</translation>
    </message>
    <message>
        <source>Open database file error: </source>
        <translation>打开数据库文件错误：</translation>
    </message>
    <message>
        <source>Modify database file error: </source>
        <translation>修改数据库文件错误：</translation>
    </message>
    <message>
        <source>Can&apos;t do this operation: Disk full!</source>
        <translation>无法执行此操作：磁盘已满！</translation>
    </message>
    <message>
        <source>Read file error: </source>
        <translation>读文件错误：</translation>
    </message>
    <message>
        <source>You must input file name</source>
        <translation>必须输入文件名</translation>
    </message>
    <message>
        <source>You must input folder name</source>
        <translation>必须输入文件夹名</translation>
    </message>
    <message>
        <source>Quit without save selected pictures?</source>
        <translation>不保存选中的图片就退出吗？</translation>
    </message>
    <message>
        <source>Add picture to </source>
        <translation>添加图片到 </translation>
    </message>
    <message>
        <source>Are you sure to delete </source>
        <translation>确实要删除 </translation>
    </message>
    <message>
        <source>Can not create directory</source>
        <translation>无法创建目录</translation>
    </message>
    <message>
        <source>Please input file name</source>
        <translation>请输入文件名</translation>
    </message>
    <message>
        <source>Select directory</source>
        <translation>选择目录</translation>
    </message>
    <message>
        <source>No more pictures to show</source>
        <translation>没有更多的图片可显示</translation>
    </message>
    <message>
        <source>Select music file for album </source>
        <translation>为影集选择音乐文件 </translation>
    </message>
    <message>
        <source>Property of </source>
        <translation>属性 - </translation>
    </message>
    <message>
        <source>You have modified the comment of album, save it?</source>
        <translation>您修改了影集的说明，要保存吗？</translation>
    </message>
    <message>
        <source>Password can&apos;t be void string</source>
        <translation>密码不能为空</translation>
    </message>
    <message>
        <source>It is now the current screen saver of </source>
        <translation>它现在是以下程序的当前屏幕保护程序：</translation>
    </message>
    <message>
        <source>It could not be made the desktop&apos;s screen saver: none of the supported screen savers (XScreenSaver, the xfce4 screen saver, the MATE screen saver) was found.</source>
        <translation>无法把它设为桌面的屏幕保护程序：没有找到支持的屏幕保护程序（XScreenSaver、xfce4 屏幕保护程序、MATE 屏幕保护程序）。</translation>
    </message>
    <message>
        <source>Pictura must be installed from its Debian package before it can become the current screen saver of </source>
        <translation>Pictura 必须从其 Debian 软件包安装，才能成为以下程序的当前屏幕保护程序：</translation>
    </message>
    <message>
        <source>It is shown from the next log-in on by </source>
        <translation>下次登录起由以下程序显示：</translation>
    </message>
    <message>
        <source>You haven&apos;t selected any picture!</source>
        <translation>您还没有选择任何图片！</translation>
    </message>
    <message>
        <source> already exists, do you want to overwrite it?</source>
        <translation> 已经存在，要覆盖它吗？</translation>
    </message>
    <message>
        <source>The self-running album was created.</source>
        <translation>自运行影集已创建。</translation>
    </message>
    <message>
        <source>The screen saver was created.</source>
        <translation>屏幕保护已创建。</translation>
    </message>
    <message>
        <source>There are no pictures to show</source>
        <translation>没有可以显示的图片</translation>
    </message>
    <message>
        <source>WARNING: a deleted folder or album cannot be recovered</source>
        <translation>警告：删除的文件夹或影集无法恢复</translation>
    </message>
    <message>
        <source>Can&apos;t find the program file</source>
        <translation>找不到程序文件</translation>
    </message>
    <message>
        <source>The two passwords you typed don&apos;t match, please type them again</source>
        <translation>两次输入的密码不一致，请重新输入</translation>
    </message>
</context>
<context>
    <name>pictura::manager::TAboutFrm</name>
    <message>
        <source>Version %1</source>
        <translation>版本 %1</translation>
    </message>
    <message>
        <source>Version %1 build %2</source>
        <translation>版本 %1 build %2</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>pictura::manager::TAddPictureDlg</name>
    <message>
        <source>Add picture </source>
        <translation>添加图片 </translation>
    </message>
    <message>
        <source>Select picture files:</source>
        <translation>选择图片文件：</translation>
    </message>
    <message>
        <source>Add to album &gt;&gt;</source>
        <translation>添加到影集 &gt;&gt;</translation>
    </message>
    <message>
        <source>Selected picture files:</source>
        <translation>已选择的图片文件：</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Finish</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>Cannot open %1</source>
        <translation>无法打开 %1</translation>
    </message>
</context>
<context>
    <name>pictura::manager::TAlbumProper</name>
    <message>
        <source>Album name:</source>
        <translation>影集名称：</translation>
    </message>
    <message>
        <source>Background music:</source>
        <translation>背景音乐：</translation>
    </message>
    <message>
        <source>Picture count:</source>
        <translation>图片数量：</translation>
    </message>
    <message>
        <source>Create time:</source>
        <translation>创建时间：</translation>
    </message>
    <message>
        <source>Comment:</source>
        <translation>说明：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>pictura::manager::TCaptionFontDlg</name>
    <message>
        <source>Font</source>
        <translation>字体</translation>
    </message>
    <message>
        <source>Color:</source>
        <translation>颜色：</translation>
    </message>
    <message>
        <source>Color ...</source>
        <translation>颜色...</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>颜色</translation>
    </message>
</context>
<context>
    <name>pictura::manager::TEditCommentForm</name>
    <message>
        <source>Edit comment</source>
        <translation>编辑说明</translation>
    </message>
    <message>
        <source>Click here to change background color</source>
        <translation>单击此处更改背景颜色</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Font ...</source>
        <translation>字体...</translation>
    </message>
    <message>
        <source>Bg Color ...</source>
        <translation>背景颜色...</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>预览</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>位置</translation>
    </message>
    <message>
        <source>Left-bottom</source>
        <translation>左下</translation>
    </message>
    <message>
        <source>Right-bottom</source>
        <translation>右下</translation>
    </message>
    <message>
        <source>Left-top</source>
        <translation>左上</translation>
    </message>
    <message>
        <source>Right top</source>
        <translation>右上</translation>
    </message>
    <message>
        <source>Author:</source>
        <translation>作者：</translation>
    </message>
    <message>
        <source>Comment:</source>
        <translation>说明：</translation>
    </message>
</context>
<context>
    <name>pictura::manager::TExeCfgDlg</name>
    <message>
        <source>Make execute file</source>
        <translation>制作自播放文件</translation>
    </message>
    <message>
        <source>Self-executable file name:</source>
        <translation>自播放文件名：</translation>
    </message>
    <message>
        <source>Save path:</source>
        <translation>保存路径：</translation>
    </message>
    <message>
        <source>Include background music</source>
        <translation>包含背景音乐</translation>
    </message>
    <message>
        <source>Need password when open</source>
        <translation>打开时需要密码</translation>
    </message>
    <message>
        <source>Check to set password to protect self-execute file</source>
        <translation>选中此项可设置密码保护自播放文件</translation>
    </message>
</context>
<context>
    <name>pictura::manager::TImageEx</name>
    <message>
        <source>No picture</source>
        <translation>没有图片</translation>
    </message>
</context>
<context>
    <name>pictura::manager::TMainFrm</name>
    <message>
        <source>Album</source>
        <translation>影集</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>浏览</translation>
    </message>
    <message>
        <source>Items</source>
        <translation>项目</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>值</translation>
    </message>
    <message>
        <source>Albums and folders</source>
        <translation>影集和文件夹</translation>
    </message>
    <message>
        <source>Folders on disk</source>
        <translation>磁盘上的文件夹</translation>
    </message>
    <message>
        <source>Pictures</source>
        <translation>图片</translation>
    </message>
    <message>
        <source>Camera data of the selected picture</source>
        <translation>选中图片的相机数据</translation>
    </message>
    <message>
        <source>Tool bar</source>
        <translation>工具栏</translation>
    </message>
    <message>
        <source>The video was made:
%1</source>
        <translation>视频已制作：
%1</translation>
    </message>
    <message>
        <source>

Open the folder that holds it?</source>
        <translation>

要打开它所在的文件夹吗？</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <translation>%1和%2</translation>
    </message>
    <message>
        <source>, </source>
        <translation>、</translation>
    </message>
    <message>
        <source>All supported files (*.mp3 *.wav *.mid);;Mp3 files(*.mp3);;Wav files(*.wav);;Midi files(*.mid)</source>
        <translation>所有支持的文件 (*.mp3 *.wav *.mid);;Mp3 文件(*.mp3);;Wav 文件(*.wav);;Midi 文件(*.mid)</translation>
    </message>
    <message numerus="yes">
        <source>%n picture(s) could not be shown and were skipped.</source>
        <translation><numerusform>有 %n 张图片无法显示，已跳过。</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>Total %n photo(s)</source>
        <translation><numerusform>共 %n 张照片</numerusform></translation>
    </message>
    <message>
        <source>No program to show the user manual was found. The manual is the web page
%1
and opens in any web browser.</source>
        <translation>找不到可以显示用户手册的程序。用户手册是网页
%1
可以用任何网页浏览器打开。</translation>
    </message>
    <message>
        <source>Choose Retry once that program has finished with it, or Quit.</source>
        <translation>请在该程序用完后选择“重试”，或选择“退出”。</translation>
    </message>
    <message>
        <source>Make an album of this folder?

%1

The album gets the folder&apos;s name and its pictures in name order.</source>
        <translation>要用这个文件夹制作影集吗？

%1

影集以文件夹命名，按名称顺序包含其中的图片。</translation>
    </message>
    <message>
        <source>File not found: %1</source>
        <translation>文件未找到：%1</translation>
    </message>
    <message>
        <source>There are no pictures in this folder:
%1</source>
        <translation>此文件夹中没有图片：
%1</translation>
    </message>
    <message>
        <source>%1 cannot make videos: %2</source>
        <translation>%1 无法制作视频：%2</translation>
    </message>
</context>
<context>
    <name>pictura::manager::TNewAlbumDlg</name>
    <message>
        <source>New album</source>
        <translation>新建影集</translation>
    </message>
    <message>
        <source>Album name:</source>
        <translation>影集名称：</translation>
    </message>
    <message>
        <source>Comment:</source>
        <translation>说明：</translation>
    </message>
    <message>
        <source>Background music     </source>
        <translation>背景音乐     </translation>
    </message>
    <message>
        <source>Select music file</source>
        <translation>选择音乐文件</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Select music file:</source>
        <translation>选择音乐文件：</translation>
    </message>
    <message>
        <source>Mp3 files(*.mp3) (*.mp3)</source>
        <translation>MP3 文件 (*.mp3)</translation>
    </message>
    <message>
        <source>Wav files(*.wav) (*.wav)</source>
        <translation>WAV 文件 (*.wav)</translation>
    </message>
    <message>
        <source>Midi files(*.mid) (*.mid)</source>
        <translation>MIDI 文件 (*.mid)</translation>
    </message>
    <message>
        <source>All supported files (*.mp3 *.wav *.mid)</source>
        <translation>所有支持的文件 (*.mp3 *.wav *.mid)</translation>
    </message>
</context>
<context>
    <name>pictura::manager::TNewDirDlg</name>
    <message>
        <source>New folder</source>
        <translation>新建文件夹</translation>
    </message>
    <message>
        <source>Folder name:    </source>
        <translation>文件夹名称：    </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>pictura::manager::TOptDlg</name>
    <message>
        <source>Setting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Background color</source>
        <translation>背景颜色</translation>
    </message>
    <message>
        <source>Click to change background color</source>
        <translation>单击更改背景颜色</translation>
    </message>
    <message>
        <source>Thumbnail size:</source>
        <translation>缩略图大小：</translation>
    </message>
    <message>
        <source>Restore default</source>
        <translation>恢复默认值</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>缩放</translation>
    </message>
    <message>
        <source>Original size</source>
        <translation>原始大小</translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation>全屏</translation>
    </message>
    <message>
        <source>Fit visible</source>
        <translation>适合可见区域</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>动作</translation>
    </message>
    <message>
        <source>Animate switch</source>
        <translation>动画切换</translation>
    </message>
    <message>
        <source>Play music</source>
        <translation>播放音乐</translation>
    </message>
    <message>
        <source>Show comment</source>
        <translation>显示说明</translation>
    </message>
    <message>
        <source>Turn pictures as the camera held them</source>
        <translation>按相机拍摄时的方向旋转图片</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>浏览</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>Keep thumbnails in the desktop&apos;s thumbnail cache</source>
        <translation>把缩略图保存在桌面的缩略图缓存中</translation>
    </message>
    <message>
        <source>Loop play</source>
        <translation>循环播放</translation>
    </message>
    <message>
        <source>Delay</source>
        <translation>延时</translation>
    </message>
    <message>
        <source>1 Sec</source>
        <translation>1 秒</translation>
    </message>
    <message>
        <source>30 Sec</source>
        <translation>30 秒</translation>
    </message>
</context>
<context>
    <name>pictura::manager::TPackageTargetDlg</name>
    <message>
        <source>A file name can not contain &quot;/&quot;</source>
        <translation>文件名不能包含“/”</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>浏览</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>pictura::manager::TPasswdDlg</name>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Retype password:</source>
        <translation>再次输入密码：</translation>
    </message>
    <message>
        <source>Password tips:</source>
        <translation>密码提示：</translation>
    </message>
    <message>
        <source>NOTE: You can&apos;t open the self-execute file if you forget password</source>
        <translation>注意：如果忘记密码，将无法打开自播放文件</translation>
    </message>
    <message>
        <source>Password tips may help you to remember your password.</source>
        <translation>密码提示可以帮助您记住密码。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>pictura::manager::TPictureProper</name>
    <message>
        <source>Picture name:</source>
        <translation>图片名称：</translation>
    </message>
    <message>
        <source>Picture size:</source>
        <translation>图片尺寸：</translation>
    </message>
    <message>
        <source>File size:</source>
        <translation>文件大小：</translation>
    </message>
    <message>
        <source>Create time:</source>
        <translation>创建时间：</translation>
    </message>
    <message>
        <source>Save path:</source>
        <translation>保存路径：</translation>
    </message>
    <message>
        <source>Author:</source>
        <translation>作者：</translation>
    </message>
    <message>
        <source>Comment:</source>
        <translation>说明：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>pictura::manager::TPreviewForm</name>
    <message>
        <source>PreviewForm</source>
        <translation>预览</translation>
    </message>
</context>
<context>
    <name>pictura::manager::TScrCfgDlg</name>
    <message>
        <source>Make screen saver</source>
        <translation>制作屏幕保护程序</translation>
    </message>
    <message>
        <source>File name:</source>
        <translation>文件名：</translation>
    </message>
    <message>
        <source>Saved path:</source>
        <translation>保存路径：</translation>
    </message>
    <message>
        <source>Set as current screen saver</source>
        <translation>设为当前屏幕保护程序</translation>
    </message>
    <message>
        <source>Include background music</source>
        <translation>包含背景音乐</translation>
    </message>
</context>
<context>
    <name>pictura::manager::TSysTreeView</name>
    <message>
        <source>Desktop</source>
        <translation>桌面</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>主文件夹</translation>
    </message>
    <message>
        <source>File System</source>
        <translation>文件系统</translation>
    </message>
</context>
<context>
    <name>pictura::manager::TVideoCfgDlg</name>
    <message>
        <source>Make video</source>
        <translation>制作视频</translation>
    </message>
    <message>
        <source>&amp;Browse...</source>
        <translation>浏览(&amp;B)...</translation>
    </message>
    <message>
        <source>The screen&apos;s size (%1)</source>
        <translation>屏幕大小（%1）</translation>
    </message>
    <message>
        <source> s</source>
        <translation> 秒</translation>
    </message>
    <message>
        <source>Random, as in the slide show</source>
        <translation>随机，与幻灯片放映相同</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Always %1: %2</source>
        <translation>始终使用 %1：%2</translation>
    </message>
    <message>
        <source>Original size</source>
        <translation>原始大小</translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation>全屏</translation>
    </message>
    <message>
        <source>Fit visible</source>
        <translation>适合可见区域</translation>
    </message>
    <message>
        <source>Standard (smaller file)</source>
        <translation>标准（文件较小）</translation>
    </message>
    <message>
        <source>High</source>
        <translation>高</translation>
    </message>
    <message>
        <source>Show &amp;comments</source>
        <translation>显示说明(&amp;C)</translation>
    </message>
    <message>
        <source>Background &amp;music</source>
        <translation>背景音乐(&amp;M)</translation>
    </message>
    <message>
        <source>&amp;File:</source>
        <translation>文件(&amp;F)：</translation>
    </message>
    <message>
        <source>Frame &amp;size:</source>
        <translation>画面大小(&amp;S)：</translation>
    </message>
    <message>
        <source>&amp;Frames per second:</source>
        <translation>每秒帧数(&amp;F)：</translation>
    </message>
    <message>
        <source>Seconds per &amp;picture:</source>
        <translation>每张图片秒数(&amp;P)：</translation>
    </message>
    <message>
        <source>&amp;Transitions:</source>
        <translation>切换效果(&amp;T)：</translation>
    </message>
    <message>
        <source>Sc&amp;ale type:</source>
        <translation>缩放方式(&amp;A)：</translation>
    </message>
    <message>
        <source>&amp;Quality:</source>
        <translation>质量(&amp;Q)：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Save video as</source>
        <translation>视频另存为</translation>
    </message>
    <message>
        <source>MP4 video (*.mp4);;WebM video (*.webm)</source>
        <translation>MP4 视频 (*.mp4);;WebM 视频 (*.webm)</translation>
    </message>
    <message>
        <source>Please enter the name of the video file.</source>
        <translation>请输入视频文件名。</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 已经存在。
要替换它吗？</translation>
    </message>
    <message>
        <source>Transition &amp;length:</source>
        <translation>切换时长(&amp;L)：</translation>
    </message>
</context>
<context>
    <name>pictura::manager::TVideoProgressDlg</name>
    <message>
        <source>Making video</source>
        <translation>正在制作视频</translation>
    </message>
    <message>
        <source>Preparing...</source>
        <translation>正在准备...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Rendering picture %1 of %2</source>
        <translation>正在渲染第 %1 张图片，共 %2 张</translation>
    </message>
    <message>
        <source>About %1 left</source>
        <translation>大约还剩 %1</translation>
    </message>
    <message>
        <source>Cancelling...</source>
        <translation>正在取消...</translation>
    </message>
</context>
<context>
    <name>pictura::platform::MessageBox</name>
    <message>
        <source>&amp;Quit</source>
        <translation>退出(&amp;Q)</translation>
    </message>
</context>
</TS>
