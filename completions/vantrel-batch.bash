# bash completion for vantrel-batch

_vantrel_batch() {
  local cur prev verb i
  _init_completion || return

  verb=""
  for ((i = 1; i < cword; i++)); do
    case ${words[i]} in
      convert | scale | crop | watermark | run) verb=${words[i]}; break ;;
    esac
  done

  case $prev in
    --to | --from | --ext)
      COMPREPLY=($(compgen -W "jpg bmp gif png tiff" -- "$cur"))
      return ;;
    -o | --output)
      _filedir -d
      return ;;
    --on-exists)
      COMPREPLY=($(compgen -W "replace skip rename" -- "$cur"))
      return ;;
    --files-from | --report)
      _filedir
      return ;;
    --name | --shard)
      return ;;
    --image)
      _filedir '@(bmp|jpg|jpeg|gif|png|tif|tiff)'
      return ;;
    --font)
      local IFS=$'\n'
      COMPREPLY=($(compgen -W "$(fc-list : family 2>/dev/null | sed 's/,.*//' | sort -u)" -- "$cur"))
      return ;;
    -j | --jobs | --quality | --percent | --size | --rect | --at | --text | --font-size | --color | --colour)
      return ;;
  esac

  if [[ -z $verb ]]; then
    COMPREPLY=($(compgen -W "convert scale crop watermark run --help --version" -- "$cur"))
    return
  fi

  if [[ $cur == -* ]]; then
    local options="-o --output -j --jobs -q --quiet -v --verbose --quality --strip --overwrite-sources --auto-orient --no-auto-orient -h --help -r --recursive --name --on-exists --files-from -0 --null --shard --report --dry-run"
    case $verb in
      convert) options+=" --to --from" ;;
      scale) options+=" --percent --size --fit --fill --long-edge --short-edge --shrink-only --filter" ;;
      crop) options+=" --rect --ext" ;;
      run) options+=" --then --to crop scale watermark --percent --size --fit --fill --rect --at --text --image" ;;
      watermark) options+=" --at --text --font --font-size --color --colour --image --opacity --anchor --margin --relative-size --outline --shadow" ;;
    esac
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    return
  fi
  _filedir
}
complete -F _vantrel_batch vantrel-batch
