<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Commstr</name>
    <message>
        <source>OK</source>
        <comment>Ok</comment>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>Cancel</comment>
        <translation>取消</translation>
    </message>
    <message>
        <source>%1</source>
        <comment>AlbumTitle</comment>
        <translation>%1电子影集</translation>
    </message>
    <message>
        <source>Can't open the album file</source>
        <comment>CannotOpenAlbum</comment>
        <translation>不能打开影集文件</translation>
    </message>
    <message>
        <source>There is no album in this file</source>
        <comment>NoAlbumInFile</comment>
        <translation>这个文件里没有影集</translation>
    </message>
    <message>
        <source>Password:</source>
        <comment>PassCaption</comment>
        <translation>密码:</translation>
    </message>
    <message>
        <source>-- This album file is protected by a password --</source>
        <comment>PassProtected</comment>
        <translation>-- 这个影集文件有密码保护 --</translation>
    </message>
    <message>
        <source>Hint:</source>
        <comment>PassHint</comment>
        <translation>提示:</translation>
    </message>
    <message>
        <source>Enter password:</source>
        <comment>PassEnter</comment>
        <translation>输入密码:</translation>
    </message>
    <message>
        <source> Invalid password, please input again </source>
        <comment>PassInvalid</comment>
        <translation> Invaild password, please input again </translation>
    </message>
    <message>
        <source>Export all pictures</source>
        <comment>HintRelease</comment>
        <translation>释放所有图片</translation>
    </message>
    <message>
        <source>About</source>
        <comment>HintAbout</comment>
        <translation>关于</translation>
    </message>
    <message>
        <source>Options</source>
        <comment>HintOption</comment>
        <translation>选项设置</translation>
    </message>
    <message>
        <source>Play as a slide show</source>
        <comment>HintPlay</comment>
        <translation>以幻灯片的形式播放</translation>
    </message>
    <message>
        <source>Export this picture</source>
        <comment>MenuExportSingle</comment>
        <translation>释放这张图片</translation>
    </message>
    <message>
        <source>Exif information</source>
        <comment>MenuExifInfo</comment>
        <translation>Exif信息</translation>
    </message>
    <message>
        <source>Property</source>
        <comment>MenuProperty</comment>
        <translation>属性</translation>
    </message>
    <message>
        <source>The album has been played to its end</source>
        <comment>ShowFinished</comment>
        <translation>影集播放完毕</translation>
    </message>
    <message>
        <source>Please choose the target folder:</source>
        <comment>ChooseFolder</comment>
        <translation>请选择目的目录：</translation>
    </message>
    <message>
        <source> already exists, do you want to overwrite it?</source>
        <comment>OverwriteQuestion</comment>
        <translation>已经存在，要覆盖吗？</translation>
    </message>
    <message>
        <source>The pictures were exported.</source>
        <comment>ReleaseSucceeded</comment>
        <translation>图片释放成功！</translation>
    </message>
    <message>
        <source>The pictures could not be exported.</source>
        <comment>ReleaseFailed</comment>
        <translation>图片释放失败！</translation>
    </message>
    <message>
        <source>The picture was exported.</source>
        <comment>ReleaseOneSucceeded</comment>
        <translation>图片释放成功！</translation>
    </message>
    <message>
        <source>The picture could not be exported.</source>
        <comment>ReleaseOneFailed</comment>
        <translation>图片释放失败！</translation>
    </message>
    <message>
        <source>End the show</source>
        <comment>MenuEndShow</comment>
        <translation>结束播放</translation>
    </message>
    <message>
        <source> - Properties</source>
        <comment>PropertyCaptionSuffix</comment>
        <translation>的属性</translation>
    </message>
    <message>
        <source>Picture name:</source>
        <comment>PropertyName</comment>
        <translation>图片名：</translation>
    </message>
    <message>
        <source>Picture size:</source>
        <comment>PropertyPictureSize</comment>
        <translation>图片尺寸：</translation>
    </message>
    <message>
        <source>File size:</source>
        <comment>PropertyFileSize</comment>
        <translation>文件大小：</translation>
    </message>
    <message>
        <source>Date:</source>
        <comment>PropertyDate</comment>
        <translation>日期：</translation>
    </message>
    <message>
        <source>Author:</source>
        <comment>PropertyAuthor</comment>
        <translation>作者：</translation>
    </message>
    <message>
        <source>Comment:</source>
        <comment>PropertyComment</comment>
        <translation>注释：</translation>
    </message>
    <message>
        <source>About</source>
        <comment>AboutCaption</comment>
        <translation>关于</translation>
    </message>
    <message>
        <source>%1 self-running album, version 2.60</source>
        <comment>AboutProduct</comment>
        <translation>%1电子影集自执行文件，版本 2.60</translation>
    </message>
    <message>
        <source> - Exif information</source>
        <comment>ExifCaptionSuffix</comment>
        <translation>的Exif信息</translation>
    </message>
    <message>
        <source>Item</source>
        <comment>ExifColumnItem</comment>
        <translation>项目</translation>
    </message>
    <message>
        <source>Value</source>
        <comment>ExifColumnValue</comment>
        <translation>内容</translation>
    </message>
    <message>
        <source>Options</source>
        <comment>OptionsCaption</comment>
        <translation>选项</translation>
    </message>
    <message>
        <source>Screen saver options</source>
        <comment>SaverOptionsCaption</comment>
        <translation>%1电子影集屏幕保护</translation>
    </message>
    <message>
        <source>Scale</source>
        <comment>GroupScale</comment>
        <translation>缩放</translation>
    </message>
    <message>
        <source>Original size</source>
        <comment>ScaleActualSize</comment>
        <translation>实际大小</translation>
    </message>
    <message>
        <source>Full screen</source>
        <comment>ScaleFullScreen</comment>
        <translation>全屏幕</translation>
    </message>
    <message>
        <source>Fit visible</source>
        <comment>ScaleFitVisible</comment>
        <translation>适合可见</translation>
    </message>
    <message>
        <source>Action</source>
        <comment>GroupAction</comment>
        <translation>效果</translation>
    </message>
    <message>
        <source>Animate switch</source>
        <comment>ActionAnimateSwitch</comment>
        <translation>动画切换</translation>
    </message>
    <message>
        <source>Play music</source>
        <comment>ActionPlayMusic</comment>
        <translation>播放音乐</translation>
    </message>
    <message>
        <source>Show comment</source>
        <comment>ActionShowComment</comment>
        <translation>显示注释</translation>
    </message>
    <message>
        <source>Loop play</source>
        <comment>ActionLoopPlay</comment>
        <translation>循环播放</translation>
    </message>
    <message>
        <source>Turn pictures as the camera held them</source>
        <comment>ActionAutoRotate</comment>
        <translation>按拍摄方向转正图片</translation>
    </message>
    <message>
        <source>Switch delay</source>
        <comment>GroupDelay</comment>
        <translation>切换延迟</translation>
    </message>
    <message>
        <source>1 Sec</source>
        <comment>DelayMin</comment>
        <translation>1秒</translation>
    </message>
    <message>
        <source>30 Sec</source>
        <comment>DelayMax</comment>
        <translation>30秒</translation>
    </message>
    <message>
        <source>scr unhandled error</source>
        <comment>SaverUnhandledError</comment>
        <translation>scr unhandled error</translation>
    </message>
</context>
</TS>
