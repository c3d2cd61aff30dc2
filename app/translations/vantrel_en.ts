<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AboutWindow</name>
    <message>
        <source>软件信息</source>
        <translation>About</translation>
    </message>
    <message>
        <source>color: rgb(0, 0, 255);</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vantrel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>color: rgb(0, 0, 0);</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>版本号:V2.0</source>
        <translation>Version: V2.0</translation>
    </message>
</context>
<context>
    <name>CropRegionPicker</name>
    <message>
        <source>请点击窗口选择图片</source>
        <translation>Click the window to choose a picture</translation>
    </message>
    <message>
        <source>框选</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>移动</source>
        <translation>Move</translation>
    </message>
    <message>
        <source>左边:%1 顶边:%2 宽度:%3 高度:%4</source>
        <translation>Left:%1 Top:%2 Width:%3 Height:%4</translation>
    </message>
    <message>
        <source>请拖支鼠标选择要截图区域</source>
        <translation>Drag the mouse over the area to crop</translation>
    </message>
</context>
<context>
    <name>DestinationFolder</name>
    <message>
        <source>选择图片要保存到的文件夹:</source>
        <translation>Choose the folder to save the pictures in:</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Vantrel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>批量剪裁</source>
        <translation>Crop</translation>
    </message>
    <message>
        <source>批量缩放</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>添加水印</source>
        <translation>Stamp</translation>
    </message>
    <message>
        <source>转换格式</source>
        <translation>Convert</translation>
    </message>
    <message>
        <source>软件信息</source>
        <translation>About</translation>
    </message>
    <message>
        <source>来源与目标</source>
        <translation>Sources and destination</translation>
    </message>
    <message>
        <source>来源于:</source>
        <translation>Source:</translation>
    </message>
    <message>
        <source>来自目录</source>
        <translation>Folders</translation>
    </message>
    <message>
        <source>来自文件</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>保存到:</source>
        <translation>Save to:</translation>
    </message>
    <message>
        <source>background-color: white; border: 1px solid #7f9db9; padding-left: 3px;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择</source>
        <translation>Choose</translation>
    </message>
    <message>
        <source>剪裁</source>
        <translation>Crop</translation>
    </message>
    <message>
        <source>剪裁区域:</source>
        <translation>Crop region:</translation>
    </message>
    <message>
        <source>顶端</source>
        <translation>Top</translation>
    </message>
    <message>
        <source>左端</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>高度</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>宽度</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>设置剪裁区域</source>
        <translation>Set region</translation>
    </message>
    <message>
        <source>开始处理</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>缩放</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>保持宽高比</source>
        <translation>Keep aspect ratio</translation>
    </message>
    <message>
        <source>%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>×</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>批量绽放</source>
        <translation>Scale all</translation>
    </message>
    <message>
        <source>水印</source>
        <translation>Watermark</translation>
    </message>
    <message>
        <source>水印文字:</source>
        <translation>Text:</translation>
    </message>
    <message>
        <source>水印字体:</source>
        <translation>Font:</translation>
    </message>
    <message>
        <source>水印字号:</source>
        <translation>Size:</translation>
    </message>
    <message>
        <source>水印字体颜色:</source>
        <translation>Colour:</translation>
    </message>
    <message>
        <source>生成水印文字</source>
        <translation>Make watermark</translation>
    </message>
    <message>
        <source>水印位置:</source>
        <translation>Position:</translation>
    </message>
    <message>
        <source>左边:</source>
        <translation>Left:</translation>
    </message>
    <message>
        <source>100</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>顶边:</source>
        <translation>Top:</translation>
    </message>
    <message>
        <source>300</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>改变...</source>
        <translation>Change...</translation>
    </message>
    <message>
        <source>批量添加水印</source>
        <translation>Add watermarks</translation>
    </message>
    <message>
        <source>格式</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>源格式:</source>
        <translation>From:</translation>
    </message>
    <message>
        <source>.jpg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>.bmp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>.gif</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>.png</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>.tiff</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>目标格式:</source>
        <translation>To:</translation>
    </message>
    <message>
        <source>立即转换</source>
        <translation>Convert now</translation>
    </message>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>background-color: rgb(146, 154, 109);</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 rgb(128, 128, 255), stop: 0.5 rgb(255, 255, 255), stop: 1 rgb(88, 48, 224));</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>正在处理图片。停止处理并退出吗?</source>
        <translation>Pictures are being processed. Stop and quit?</translation>
    </message>
    <message>
        <source>停止并退出</source>
        <translation>Stop and quit</translation>
    </message>
    <message>
        <source>继续处理</source>
        <translation>Keep going</translation>
    </message>
    <message>
        <source>正在停止…</source>
        <translation>Wait…</translation>
    </message>
</context>
<context>
    <name>OpenedSources</name>
    <message>
        <source>未加入文件 (来源为目录): </source>
        <translation>Files left out (the sources are folders): </translation>
    </message>
    <message>
        <source>未加入文件夹 (来源为文件): </source>
        <translation>Folders left out (the sources are files): </translation>
    </message>
    <message>
        <source>找不到: </source>
        <translation>Not found: </translation>
    </message>
</context>
<context>
    <name>PickerDialogs</name>
    <message>
        <source>请选择图片文件</source>
        <translation>Choose a picture file</translation>
    </message>
</context>
<context>
    <name>PictureOptionsPanel</name>
    <message>
        <source>缩放选项</source>
        <translation>Scale options</translation>
    </message>
    <message>
        <source>缩放方式:</source>
        <translation>Size:</translation>
    </message>
    <message>
        <source>宽度:</source>
        <translation>Width:</translation>
    </message>
    <message>
        <source>高度:</source>
        <translation>Height:</translation>
    </message>
    <message>
        <source>边长:</source>
        <translation>Edge:</translation>
    </message>
    <message>
        <source>缩放算法:</source>
        <translation>Filter:</translation>
    </message>
    <message>
        <source>水印选项</source>
        <translation>Watermark options</translation>
    </message>
    <message>
        <source>原大小</source>
        <translation>As rendered</translation>
    </message>
    <message>
        <source>不透明度:</source>
        <translation>Opacity:</translation>
    </message>
    <message>
        <source>位置:</source>
        <translation>Position:</translation>
    </message>
    <message>
        <source>边距:</source>
        <translation>Margin:</translation>
    </message>
    <message>
        <source>宽度占图片宽度:</source>
        <translation>Share of picture width:</translation>
    </message>
    <message>
        <source>通用选项</source>
        <translation>General options</translation>
    </message>
    <message>
        <source>按页面上的比例或尺寸</source>
        <translation>By the page&apos;s percent or size</translation>
    </message>
    <message>
        <source>放入宽×高之内</source>
        <translation>Fit within width × height</translation>
    </message>
    <message>
        <source>填满宽×高并裁去多余</source>
        <translation>Fill width × height, cut the rest</translation>
    </message>
    <message>
        <source>长边为</source>
        <translation>Long edge</translation>
    </message>
    <message>
        <source>短边为</source>
        <translation>Short edge</translation>
    </message>
    <message>
        <source>最近邻 (原有方式)</source>
        <translation>Nearest (as before)</translation>
    </message>
    <message>
        <source>双线性</source>
        <translation>Bilinear</translation>
    </message>
    <message>
        <source>双三次</source>
        <translation>Bicubic</translation>
    </message>
    <message>
        <source>Lanczos-3</source>
        <translation>Lanczos-3</translation>
    </message>
    <message>
        <source>按页面上的左边和顶边</source>
        <translation>At the page&apos;s left and top</translation>
    </message>
    <message>
        <source>左上</source>
        <translation>Top left</translation>
    </message>
    <message>
        <source>上</source>
        <translation>Top</translation>
    </message>
    <message>
        <source>右上</source>
        <translation>Top right</translation>
    </message>
    <message>
        <source>左</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>中间</source>
        <translation>Centre</translation>
    </message>
    <message>
        <source>右</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>左下</source>
        <translation>Bottom left</translation>
    </message>
    <message>
        <source>下</source>
        <translation>Bottom</translation>
    </message>
    <message>
        <source>右下</source>
        <translation>Bottom right</translation>
    </message>
    <message>
        <source>缩放选项...</source>
        <translation>Options...</translation>
    </message>
    <message>
        <source>水印选项...</source>
        <translation>Options...</translation>
    </message>
    <message>
        <source>通用选项...</source>
        <translation>General...</translation>
    </message>
    <message>
        <source>只缩小, 不放大</source>
        <translation>Only shrink, never enlarge</translation>
    </message>
    <message>
        <source>混合水印 (按透明度叠加, 代替白色透明)</source>
        <translation>Blend by alpha (instead of white as see-through)</translation>
    </message>
    <message>
        <source>边距为图片的百分比</source>
        <translation>Margin in percent of the picture</translation>
    </message>
    <message>
        <source>描边</source>
        <translation>Outline</translation>
    </message>
    <message>
        <source>阴影</source>
        <translation>Shadow</translation>
    </message>
    <message>
        <source>先按 EXIF 方向把图片转正 (写入方向 1)</source>
        <translation>Turn pictures upright by their EXIF orientation first</translation>
    </message>
    <message>
        <source>覆盖</source>
        <translation>Overwrite</translation>
    </message>
    <message>
        <source>跳过</source>
        <translation>Skip</translation>
    </message>
    <message>
        <source>另存为 &quot;名称 (2)&quot;</source>
        <translation>Save as &quot;name (2)&quot;</translation>
    </message>
    <message>
        <source>文件夹模式包含子文件夹 (保持目录结构)</source>
        <translation>In folder mode, include subfolders (keeping their structure)</translation>
    </message>
    <message>
        <source>结果文件已存在时:</source>
        <translation>When the result exists:</translation>
    </message>
</context>
<context>
    <name>ReferenceChooser</name>
    <message>
        <source>请选择参考图片</source>
        <translation>Choose a reference picture</translation>
    </message>
</context>
<context>
    <name>RunReportBox</name>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>保存...</source>
        <translation>Save...</translation>
    </message>
    <message>
        <source>保存报告</source>
        <translation>Save report</translation>
    </message>
    <message>
        <source>报告.txt</source>
        <translation>report.txt</translation>
    </message>
    <message>
        <source>无法保存报告: </source>
        <translation>Cannot save the report: </translation>
    </message>
</context>
<context>
    <name>RunSummary</name>
    <message>
        <source>已停止:写入 %1 张,%2 张未处理。</source>
        <translation>Stopped: %1 written, %2 not processed.</translation>
    </message>
    <message>
        <source>没有找到图片</source>
        <translation>No pictures found</translation>
    </message>
    <message>
        <source>写入 %1 张, 失败 %2 张</source>
        <translation>%1 written, %2 failed</translation>
    </message>
    <message>
        <source>, %1 张未处理</source>
        <translation>, %1 not processed</translation>
    </message>
    <message>
        <source>失败: </source>
        <translation>Failed: </translation>
    </message>
    <message>
        <source>注意: </source>
        <translation>Note: </translation>
    </message>
    <message>
        <source>, 跳过 %1 个其他文件</source>
        <translation>, other files skipped: %1</translation>
    </message>
    <message>
        <source> (跳过 %1 个已存在的结果)</source>
        <translation> (existing results skipped: %1)</translation>
    </message>
    <message>
        <source>, 跳过 %1 个已存在的结果</source>
        <translation>, existing results skipped: %1</translation>
    </message>
</context>
<context>
    <name>SourceList</name>
    <message>
        <source>选择要转换的图片文件:</source>
        <translation>Choose the picture files to convert:</translation>
    </message>
    <message>
        <source>选择图片来源文件夹:</source>
        <translation>Choose the folder of the source pictures:</translation>
    </message>
    <message>
        <source>已忽略 %1 项: %2</source>
        <translation>%1 ignored: %2</translation>
    </message>
    <message>
        <source>来自文件时只添加图片文件</source>
        <translation>with Files, only picture files are added</translation>
    </message>
    <message>
        <source>来自目录时只添加文件夹</source>
        <translation>with Folders, only folders are added</translation>
    </message>
</context>
<context>
    <name>WatermarkPositionWindow</name>
    <message>
        <source>水印位置</source>
        <translation>Watermark position</translation>
    </message>
    <message>
        <source>重设</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>在图片合适位置上点击鼠标确定水印位置</source>
        <translation>Click on the picture where the watermark goes</translation>
    </message>
    <message>
        <source>左边:</source>
        <translation>Left:</translation>
    </message>
    <message>
        <source>顶边:</source>
        <translation>Top:</translation>
    </message>
</context>
<context>
    <name>WatermarkTextRenderer</name>
    <message>
        <source>水印文字生成</source>
        <translation>Watermark text</translation>
    </message>
</context>
</TS>
