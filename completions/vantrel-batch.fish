# fish completion for vantrel-batch

set -l verbs convert scale crop watermark
set -l formats 'jpg bmp gif png tiff'

complete -c vantrel-batch -f
complete -c vantrel-batch -n "not __fish_seen_subcommand_from $verbs" -a convert -d 'Convert to another format'
complete -c vantrel-batch -n "not __fish_seen_subcommand_from $verbs" -a scale -d 'Scale by a percentage or to a size'
complete -c vantrel-batch -n "not __fish_seen_subcommand_from $verbs" -a crop -d 'Crop to one rectangle'
complete -c vantrel-batch -n "not __fish_seen_subcommand_from $verbs" -a watermark -d 'Stamp a text or a picture'
complete -c vantrel-batch -s h -l help -d 'Print the usage'

set -l in_verb "__fish_seen_subcommand_from $verbs"
complete -c vantrel-batch -n $in_verb -F
complete -c vantrel-batch -n $in_verb -s o -l output -x -a '(__fish_complete_directories)' -d 'Destination folder'
complete -c vantrel-batch -n $in_verb -s j -l jobs -x -d 'Pictures at a time'
complete -c vantrel-batch -n $in_verb -s q -l quiet -d 'No progress bar and no summary'
complete -c vantrel-batch -n $in_verb -l quality -x -d 'JPEG quality, 1 to 100'
complete -c vantrel-batch -n $in_verb -l strip -d 'Write no EXIF, XMP or ICC profile'
complete -c vantrel-batch -n $in_verb -l overwrite-sources -d 'Let a result replace its own source'
complete -c vantrel-batch -n $in_verb -l auto-orient -d 'Turn pictures upright by their EXIF orientation'
complete -c vantrel-batch -n $in_verb -l no-auto-orient -d 'Keep pictures as stored, also with --strip'

complete -c vantrel-batch -n '__fish_seen_subcommand_from convert' -l to -x -a $formats -d 'Target format'
complete -c vantrel-batch -n '__fish_seen_subcommand_from convert' -l from -x -a $formats -d 'Take only this format from folders'
complete -c vantrel-batch -n '__fish_seen_subcommand_from scale' -l percent -x -d 'Scale by a percentage'
complete -c vantrel-batch -n '__fish_seen_subcommand_from scale' -l size -x -d 'Scale to WIDTH HEIGHT'
complete -c vantrel-batch -n '__fish_seen_subcommand_from scale' -l fit -x -d 'Fit within WIDTH HEIGHT'
complete -c vantrel-batch -n '__fish_seen_subcommand_from scale' -l fill -x -d 'Fill WIDTH HEIGHT, cut the centre'
complete -c vantrel-batch -n '__fish_seen_subcommand_from scale' -l long-edge -x -d 'Longer side N pixels'
complete -c vantrel-batch -n '__fish_seen_subcommand_from scale' -l short-edge -x -d 'Shorter side N pixels'
complete -c vantrel-batch -n '__fish_seen_subcommand_from scale' -l shrink-only -d 'Never enlarge'
complete -c vantrel-batch -n '__fish_seen_subcommand_from scale' -l filter -x -a 'nearest bilinear bicubic lanczos3' -d 'Resampling filter'
complete -c vantrel-batch -n '__fish_seen_subcommand_from crop' -l rect -x -d 'X Y WIDTH HEIGHT'
complete -c vantrel-batch -n '__fish_seen_subcommand_from crop' -l ext -x -a $formats -d 'Format of the results'
complete -c vantrel-batch -n '__fish_seen_subcommand_from watermark' -l at -x -d 'LEFT TOP of the watermark'
complete -c vantrel-batch -n '__fish_seen_subcommand_from watermark' -l text -x -d 'Watermark text'
complete -c vantrel-batch -n '__fish_seen_subcommand_from watermark' -l font -x -a '(fc-list : family 2>/dev/null | string replace -r ",.*" "")' -d 'Font name'
complete -c vantrel-batch -n '__fish_seen_subcommand_from watermark' -l font-size -x -d 'Font size in points'
complete -c vantrel-batch -n '__fish_seen_subcommand_from watermark' -l color -l colour -x -d '#RRGGBB or a decimal colour'
complete -c vantrel-batch -n '__fish_seen_subcommand_from watermark' -l image -r -F -d 'Watermark picture'
complete -c vantrel-batch -n '__fish_seen_subcommand_from watermark' -l opacity -x -d 'Opacity, 0 to 100 percent'
complete -c vantrel-batch -n '__fish_seen_subcommand_from watermark' -l anchor -x -a 'top-left top top-right left centre right bottom-left bottom bottom-right' -d 'Place by a corner, edge or the centre'
complete -c vantrel-batch -n '__fish_seen_subcommand_from watermark' -l margin -x -d 'N pixels or N% from the sides'
complete -c vantrel-batch -n '__fish_seen_subcommand_from watermark' -l relative-size -x -d 'Width in percent of the picture'
complete -c vantrel-batch -n '__fish_seen_subcommand_from watermark' -l outline -d 'A contrasting outline'
complete -c vantrel-batch -n '__fish_seen_subcommand_from watermark' -l shadow -d 'A shadow'
